// libFuzzer entry for the pictures that come from the network (the promoted apps' icons): the bytes
// the promotion keeps go through the same check and the same decoder the front end shows them with.
// A picture that decodes has the size it claims and fits the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontend/Pictures.h"
#include "promotion/PromoPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!PromoPictures::IsPngOrJpeg(bytes)) return 0;  // refused before it is kept
  std::string error;
  const auto picture = frontend::DecodePicture(bytes, &error);
  if (!picture) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture->width <= 0 || picture->height <= 0 || picture->width > frontend::kMaxPictureSide ||
      picture->height > frontend::kMaxPictureSide ||
      picture->rgba.size() != static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4)
    std::abort();
  return 0;
}
