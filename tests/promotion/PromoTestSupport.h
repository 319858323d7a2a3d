#pragma once
// Shared by the promotion document tests: hex helpers, the known-answer document and a wrong pass
// phrase that slips past the padding check.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "promotion/PromoCipher.h"

namespace promo_test {

inline std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

template <std::size_t N>
std::array<uint8_t, N> Bytes(std::string_view hex) {
  const std::string raw = FromHex(hex);
  std::array<uint8_t, N> out{};
  for (std::size_t i = 0; i < N && i < raw.size(); ++i) out[i] = static_cast<uint8_t>(raw[i]);
  return out;
}

// The whole-document known answer.
inline constexpr const char* kPassPhrase = "Peer-Sample#15c";
inline constexpr const char* kSalt = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
inline constexpr const char* kIv = "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f";
inline constexpr const char* kKey = "f4e4b0c8e1fe5b9da61863e86f78b50aac101f2aabaff9efea85f58b693abf3a";
inline constexpr const char* kPlain = "<root/>";
inline constexpr const char* kCipherText = "8aceba265eb354243181427965b52859a4f16fc26404805dc0df0f45faa27677";
inline constexpr const char* kDocument =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P4rOuiZes1QkMYFCeWW1KFmk8W/"
    "CZASAXcDfD0X6onZ3";

// kDocument and a wrong pass phrase whose garbage happens to end in valid padding (about one in 256
// does): the first "wrong-N" that does, found once. Nothing if none of the first 8192 does.
inline const std::optional<std::string>& PaddingPassingWrongPhrase() {
  static const std::optional<std::string> phrase = [] {
    for (int n = 0; n < 8192; ++n) {
      std::string candidate = "wrong-" + std::to_string(n);
      if (promo::Decrypt(kDocument, candidate).plain) return std::optional<std::string>(candidate);
    }
    return std::optional<std::string>();
  }();
  return phrase;
}

}  // namespace promo_test
