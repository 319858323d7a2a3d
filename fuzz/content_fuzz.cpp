// libFuzzer entry for the content files a designer edits, read from memory through the game's own
// loaders: a vehicle file, the vehicle catalogue or a level recipe (FUZZ_CONTENT picks which, one
// executable each, so every seed corpus holds real files of its kind). Nothing may crash or hang, and
// a refusal names its problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gameplay/LevelContent.h"
#include "platform/Resources.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleDescription.h"

#define FUZZ_VEHICLE 1
#define FUZZ_CATALOGUE 2
#define FUZZ_LEVEL 3

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto file = engine::ContentFile::FromText("fuzz.json", text);
  if (!file) {
    if (file.error().what.empty()) std::abort();
    return 0;
  }
  engine::ContentError error;
#if FUZZ_CONTENT == FUZZ_VEHICLE
  const bool read = engine::VehicleDescription::FromJson(file->root(), file->name(), &error).has_value();
#elif FUZZ_CONTENT == FUZZ_CATALOGUE
  const bool read = engine::VehicleCatalogue::FromJson(file->root(), file->name(), &error).has_value();
#elif FUZZ_CONTENT == FUZZ_LEVEL
  // The first byte decides whether it is read as a level or as the free-drive map.
  const auto recipe = LevelContent::ReadRecipe(*file, size > 0 && (data[0] & 1));
  const bool read = recipe.ok();
  if (!read) error = recipe.error();
#else
#error "FUZZ_CONTENT must name a kind of content"
#endif
  if (!read && error.what.empty()) std::abort();  // a refusal names its problem
  return 0;
}
