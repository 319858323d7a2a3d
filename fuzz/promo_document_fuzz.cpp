// libFuzzer entry for the whole promotion document path: base64, the decipher, the plain-text check, the
// XML and the application of its attributes and icon switch. The first byte picks the kind of document
// and what the rest is: a document as it arrives (odd), or a plain text that is first enciphered with a
// fixed key, salt and IV (even), so that the XML and the attributes are reached too. The key is derived
// once, outside the loop: the pass phrase's 1000 rounds of PBKDF2 would cost more than all the rest.
// Nothing may crash or hang, and a refusal always has a reason.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "promotion/PromoAttributes.h"
#include "promotion/PromoCipher.h"

namespace {
constexpr const char* kPass = "Fuzz-Phrase#15f";
constexpr std::array<uint8_t, promo::kSaltBytes> kSalt{1, 2, 3};
constexpr std::array<uint8_t, promo::kIvBytes> kIv{4, 5, 6};

const promo::Key& FixedKey() {
  static const promo::Key key = promo::DeriveKey(kPass, kSalt);
  return key;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto type = static_cast<XMLType>((data[0] >> 1) % 3);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string document = (data[0] & 1) ? std::string(rest) : promo::Encrypt(rest, FixedKey(), kSalt, kIv);
  PromoValues values;
  AdOrderHandler orders;
  int elements = 0;
  const auto error = ReadPromoDocument(
      document, [](std::span<const uint8_t, promo::kSaltBytes>) { return FixedKey(); }, type, values, orders,
      [&](IconSwitch) { ++elements; });
  if (error && error->empty()) std::abort();                                      // a refusal names its reason
  if (error && elements) std::abort();                                            // nothing applied from a refusal
  if (orders.instance.ad_list.size() > 2 * (rest.size() + 8) + 10) std::abort();  // one entry per item
  return 0;
}
