#pragma once
// The enciphered promotion documents: base64 text of a 32-byte salt, a 32-byte IV, then the cipher
// text. Key = PBKDF2-HMAC-SHA1(pass phrase, salt, 1000 iterations), 32 bytes; cipher = Rijndael with
// a 256-bit block and a 256-bit key (not AES, whose block is 128 bits), CBC, PKCS#7 padding to 32.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace promo {

inline constexpr std::size_t kBlockBytes = 32;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kSaltBytes = 32;
inline constexpr std::size_t kIvBytes = 32;
inline constexpr int kKeyIterations = 1000;

using Block = std::array<uint8_t, kBlockBytes>;
using Key = std::array<uint8_t, kKeyBytes>;

// The bare block function: Rijndael, Nb = 8, Nk = 8, 14 rounds. The round keys are wiped on destruction.
class Rijndael256 {
 public:
  explicit Rijndael256(std::span<const uint8_t, kKeyBytes> key);
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  Block EncryptBlock(std::span<const uint8_t, kBlockBytes> in) const;
  Block DecryptBlock(std::span<const uint8_t, kBlockBytes> in) const;

 private:
  static constexpr int kRounds = 14;
  std::array<uint8_t, kBlockBytes*(kRounds + 1)> roundKeys_{};
};

// PBKDF2-HMAC-SHA1 over the UTF-8 bytes of the pass phrase. Throws std::bad_alloc if OpenSSL fails.
Key DeriveKey(std::string_view passPhrase, std::span<const uint8_t, kSaltBytes> salt);

// What turns a document's salt into its key: the pass phrase's PBKDF2 in the game, a fixed key where the
// derivation would cost more than everything else (the fuzzer).
using KeyForSalt = std::function<Key(std::span<const uint8_t, kSaltBytes> salt)>;
KeyForSalt KeyFromPassPhrase(std::string_view passPhrase);

// The whole document, one line of base64 without line breaks.
std::string Encrypt(std::string_view plain, const Key& key, std::span<const uint8_t, kSaltBytes> salt,
                    std::span<const uint8_t, kIvBytes> iv);
std::string Encrypt(std::string_view plain, std::string_view passPhrase, std::span<const uint8_t, kSaltBytes> salt,
                    std::span<const uint8_t, kIvBytes> iv);
// The same with a fresh random salt and IV; nothing when the system's random source fails.
std::optional<std::string> Encrypt(std::string_view plain, std::string_view passPhrase);

struct DecryptResult {
  std::optional<std::string> plain;
  std::string error;  // the reason when `plain` is empty
};
// Strict: bad base64, a document too short for salt, IV and one block, cipher text that is not whole
// blocks, or bad padding (usually a wrong pass phrase) give an error, never a guess.
DecryptResult Decrypt(std::string_view document, std::string_view passPhrase);
DecryptResult Decrypt(std::string_view document, const KeyForSalt& keyFor);

// Base64 (RFC 4648 alphabet with '=' padding). Decoding skips white space and refuses anything else
// that is not base64, including padding in the middle.
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text, std::string* error = nullptr);

}  // namespace promo
