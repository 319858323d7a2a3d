/*
 * Builds the document cipher from the block function up: substitution tables, round steps and key
 * schedule, then CBC chaining with padding, and base64 around the whole. Encrypt joins salt, IV
 * and cipher blocks and encodes them; Decrypt takes them apart at fixed offsets and passes the
 * salt it finds to the key function. Both directions use the same round keys, walked in opposite
 * order. OpenSSL does the key derivation, random bytes and wiping, but not the cipher itself.
 */
#include "promotion/PromoCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <new>

namespace promo {
namespace {

constexpr int kColumns = 8;              // Nb: a 256-bit block is eight 4-byte columns
constexpr int kKeyWords = 8;             // Nk
// Rows 2 and 3 move by 3 and 4 columns here, where AES moves them by 2 and 3; the AES offsets
// would give different cipher text.
constexpr int kShift[4] = {0, 1, 3, 4};  // row offsets for Nb = 8

// Doubles in Rijndael's byte field. The bit shifted out at the top is folded back with 0x1b, so
// 0x80 becomes 0x1b and 0x40 simply 0x80.
uint8_t Times2(uint8_t b) {
  return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

// Adds, by XOR, the doubling of `a` that belongs to each set bit of `b`. With b = 9 that is a ^
// 8a, so Multiply(0x02, 9) = 0x02 ^ 0x10 = 0x12.
uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (; b; b >>= 1, a = Times2(a))
    if (b & 1) product ^= a;
  return product;
}

// The substitution table and its reverse. `inverse` is filled by looking through `sbox`, so it has
// to come last.
struct Tables {
  std::array<uint8_t, 256> sbox{};
  std::array<uint8_t, 256> inverse{};
  Tables() {
    // Walk the multiplicative group with generator 3 and its inverse 0xf6 to get each byte's
    // inverse, then apply the affine map.
    uint8_t p = 1, q = 1;
    // The test stands at the end because p starts at 1, the value that also ends the walk after
    // all 255 nonzero bytes. The first pass gives p = 3 and q = 0xf6, and sbox[3] becomes 0x7b.
    do {
      p = static_cast<uint8_t>(p ^ Times2(p));  // p *= 3
      q ^= static_cast<uint8_t>(q << 1);        // q /= 3
      q ^= static_cast<uint8_t>(q << 2);
      q ^= static_cast<uint8_t>(q << 4);
      if (q & 0x80) q ^= 0x09;
      auto rotl = [](uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); };
      sbox[p] = static_cast<uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
    } while (p != 1);
    // Zero has no multiplicative inverse and the walk does not reach it, so its entry, the affine
    // constant alone, is set by hand.
    sbox[0] = 0x63;
    for (int i = 0; i < 256; ++i) inverse[sbox[i]] = static_cast<uint8_t>(i);
  }
};

// Built on the first call, which the language makes safe between threads, and only read
// afterwards.
const Tables& Boxes() {
  static const Tables tables;
  return tables;
}

using State = Block;  // byte r + 4c is row r of column c, the same order as the block's bytes

// XOR undoes itself, so encryption and decryption share this step. `roundKey` must have a whole
// block of 32 bytes behind it.
void AddRoundKey(State& s, const uint8_t* roundKey) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] ^= roundKey[i];
}

void SubBytes(State& s, const std::array<uint8_t, 256>& box) {
  for (auto& b : s) b = box[b];
}

void ShiftRows(State& s, bool inverse) {
  // The copy is needed because a row's bytes are overwritten while others still have to be read
  // from it.
  const State old = s;
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Row 1, column 7 takes its byte from column (7 + 1) % 8 = 0; the inverse moves the byte in
      // column 7 back to column 0.
      const int from = (c + kShift[r]) % kColumns;
      if (inverse)
        s[r + 4 * from] = old[r + 4 * c];
      else
        s[r + 4 * c] = old[r + 4 * from];
    }
}

void MixColumns(State& s) {
  for (int c = 0; c < kColumns; ++c) {
    uint8_t* a = &s[4 * c];
    const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    const uint8_t all = a0 ^ a1 ^ a2 ^ a3;
    // This works out to 2*a0 ^ 3*a1 ^ a2 ^ a3: `all` cancels the a0 already in place, and the
    // doubled pair supplies the rest. The saved copies matter, since the last line needs the a0
    // from before this one.
    a[0] ^= all ^ Times2(a0 ^ a1);
    a[1] ^= all ^ Times2(a1 ^ a2);
    a[2] ^= all ^ Times2(a2 ^ a3);
    a[3] ^= all ^ Times2(a3 ^ a0);
  }
}

void InvMixColumns(State& s) {
  for (int c = 0; c < kColumns; ++c) {
    uint8_t* a = &s[4 * c];
    const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    // The coefficients 14, 11, 13, 9 undo MixColumns' 2, 3, 1, 1 and move one place right in each
    // row. They XOR to 1, so a column of four equal bytes passes unchanged in both directions.
    a[0] = Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9);
    a[1] = Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13);
    a[2] = Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11);
    a[3] = Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14);
  }
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The value 0 to 63 of a base64 character, or -1. '=' gives -1 as well, so FromBase64 handles it
// before calling this.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// `error` may be null, and then the reason is dropped.
std::optional<std::string> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

DecryptResult Refuse(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

}  // namespace

Rijndael256::Rijndael256(std::span<const uint8_t, kKeyBytes> key) {
  const auto& sbox = Boxes().sbox;
  // 8 * 15 = 120 words of 4 bytes, exactly the 480 bytes of roundKeys_: one block for the opening
  // key addition and one for each of the 14 rounds.
  constexpr int words = kColumns * (kRounds + 1);
  uint8_t* w = roundKeys_.data();
  for (std::size_t i = 0; i < kKeyBytes; ++i) w[i] = key[i];
  uint8_t rcon = 1;
  for (int i = kKeyWords; i < words; ++i) {
    uint8_t t[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
    if (i % kKeyWords == 0) {
      // t[0] is overwritten on the next line, but the rotation still needs its old value for t[3].
      const uint8_t first = t[0];
      t[0] = static_cast<uint8_t>(sbox[t[1]] ^ rcon);
      t[1] = sbox[t[2]];
      t[2] = sbox[t[3]];
      t[3] = sbox[first];
      // The constant is used 14 times, for words 8, 16 and so on to 112, so it runs past 0x80.
      // Field doubling then gives 0x1b, where a plain shift would leave 0 from there on.
      rcon = Times2(rcon);
    } else if (i % kKeyWords == 4) {
      // This extra substitution halfway through each group of eight words belongs to keys longer
      // than six words.
      for (auto& b : t) b = sbox[b];
    }
    for (int j = 0; j < 4; ++j) w[4 * i + j] = w[4 * (i - kKeyWords) + j] ^ t[j];
  }
}

Rijndael256::~Rijndael256() {
  // OPENSSL_cleanse is not optimised away, as a plain fill just before the object's end could be.
  OPENSSL_cleanse(roundKeys_.data(), roundKeys_.size());
}

Block Rijndael256::EncryptBlock(std::span<const uint8_t, kBlockBytes> in) const {
  const auto& sbox = Boxes().sbox;
  State s;
  std::copy(in.begin(), in.end(), s.begin());
  AddRoundKey(s, &roundKeys_[0]);
  for (int round = 1; round <= kRounds; ++round) {
    SubBytes(s, sbox);
    ShiftRows(s, false);
    // The last round skips the column mixing, and DecryptBlock relies on that: it starts with no
    // InvMixColumns.
    if (round != kRounds) MixColumns(s);
    AddRoundKey(s, &roundKeys_[kBlockBytes * round]);
  }
  return s;
}

Block Rijndael256::DecryptBlock(std::span<const uint8_t, kBlockBytes> in) const {
  const auto& inverse = Boxes().inverse;
  State s;
  std::copy(in.begin(), in.end(), s.begin());
  AddRoundKey(s, &roundKeys_[kBlockBytes * kRounds]);
  // Undoes the rounds from the last to the first. InvMixColumns comes after the key addition,
  // mirroring EncryptBlock, so the round keys serve unchanged. Round 0 has none, because
  // encryption opens with a key addition alone.
  for (int round = kRounds - 1; round >= 0; --round) {
    ShiftRows(s, true);
    SubBytes(s, inverse);
    AddRoundKey(s, &roundKeys_[kBlockBytes * round]);
    if (round != 0) InvMixColumns(s);
  }
  return s;
}

Key DeriveKey(std::string_view passPhrase, std::span<const uint8_t, kSaltBytes> salt) {
  Key key{};
  if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                        static_cast<int>(salt.size()), kKeyIterations, EVP_sha1(), static_cast<int>(key.size()),
                        key.data()) != 1)
    throw std::bad_alloc();  // its only failure with these arguments
  return key;
}

KeyForSalt KeyFromPassPhrase(std::string_view passPhrase) {
  // The lambda owns a copy of the phrase, so the function stays usable after the caller's view has
  // gone.
  return
      [phrase = std::string(passPhrase)](std::span<const uint8_t, kSaltBytes> salt) { return DeriveKey(phrase, salt); };
}

std::string Encrypt(std::string_view plain, std::string_view passPhrase, std::span<const uint8_t, kSaltBytes> salt,
                    std::span<const uint8_t, kIvBytes> iv) {
  Key key = DeriveKey(passPhrase, salt);
  std::string document = Encrypt(plain, key, salt, iv);
  // The cipher wiped its expanded keys when the inner call ended; this clears the key they came
  // from.
  OPENSSL_cleanse(key.data(), key.size());
  return document;
}

std::string Encrypt(std::string_view plain, const Key& key, std::span<const uint8_t, kSaltBytes> salt,
                    std::span<const uint8_t, kIvBytes> iv) {
  const Rijndael256 cipher(key);

  std::string bytes(salt.begin(), salt.end());
  bytes.append(iv.begin(), iv.end());
  const std::size_t padding = kBlockBytes - plain.size() % kBlockBytes;  // 1..32, a whole block when aligned
  Block chain;
  std::copy(iv.begin(), iv.end(), chain.begin());
  // Five bytes of text get 27 bytes of value 27 and make one block. Exactly 32 bytes get a further
  // block of thirty-two 32s, so the reader can always tell padding from text.
  for (std::size_t at = 0; at < plain.size() + padding; at += kBlockBytes) {
    Block block;
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
      const uint8_t b = at + i < plain.size() ? static_cast<uint8_t>(plain[at + i]) : static_cast<uint8_t>(padding);
      block[i] = b ^ chain[i];
    }
    // The cipher block just made is mixed into the next plain block; the first one was mixed with
    // the IV.
    chain = cipher.EncryptBlock(block);
    bytes.append(chain.begin(), chain.end());
  }
  return ToBase64(bytes);
}

std::optional<std::string> Encrypt(std::string_view plain, std::string_view passPhrase) {
  std::array<uint8_t, kSaltBytes> salt;
  std::array<uint8_t, kIvBytes> iv;
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
      RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
    return std::nullopt;
  return Encrypt(plain, passPhrase, salt, iv);
}

DecryptResult Decrypt(std::string_view document, std::string_view passPhrase) {
  return Decrypt(document, KeyFromPassPhrase(passPhrase));
}

DecryptResult Decrypt(std::string_view document, const KeyForSalt& keyFor) {
  std::string error;
  const auto bytes = FromBase64(document, &error);
  if (!bytes) return Refuse("not base64: " + error);
  constexpr std::size_t header = kSaltBytes + kIvBytes;
  // The minimum is 64 + 32 = 96 bytes, as even an empty text has one block of padding. This also
  // guarantees that `plain` is not empty when its last byte is read below.
  if (bytes->size() < header + kBlockBytes)
    return Refuse("too short: " + std::to_string(bytes->size()) + " bytes, a document needs at least " +
                  std::to_string(header + kBlockBytes) + " (salt, IV and one block)");
  const std::size_t cipherBytes = bytes->size() - header;
  if (cipherBytes % kBlockBytes != 0)
    return Refuse("the cipher text (" + std::to_string(cipherBytes) + " bytes) is not a whole number of " +
                  std::to_string(kBlockBytes) + "-byte blocks");

  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  Key key = keyFor(std::span<const uint8_t, kSaltBytes>(data, kSaltBytes));
  const Rijndael256 cipher(key);
  // The cipher holds its own expanded round keys, so the key can be wiped before any block is
  // deciphered.
  OPENSSL_cleanse(key.data(), key.size());

  std::string plain;
  plain.reserve(cipherBytes);
  // Points into `bytes`: first at the IV, then at the cipher block before the current one, so
  // `bytes` must stay unchanged through the loop.
  const uint8_t* chain = data + kSaltBytes;
  for (std::size_t at = header; at < bytes->size(); at += kBlockBytes) {
    const Block block = cipher.DecryptBlock(std::span<const uint8_t, kBlockBytes>(data + at, kBlockBytes));
    for (std::size_t i = 0; i < kBlockBytes; ++i) plain.push_back(static_cast<char>(block[i] ^ chain[i]));
    chain = data + at;
  }
  const auto padding = static_cast<uint8_t>(plain.back());
  // The range test comes first and keeps the loop inside the text, which has at least 32 bytes. A
  // last byte of 3 then requires the last three bytes all to be 3; 0 is refused.
  bool padded = padding >= 1 && padding <= kBlockBytes;
  for (std::size_t i = 0; padded && i < padding; ++i)
    padded = static_cast<uint8_t>(plain[plain.size() - 1 - i]) == padding;
  if (!padded) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return Refuse("bad padding (a wrong pass phrase or a damaged document)");
  }
  plain.resize(plain.size() - padding);
  return {std::move(plain), {}};
}

std::string ToBase64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) group = (group << 8) | (i < n ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    // n bytes give n + 1 characters and '=' fills the rest. "M" is 0x4D, the group is 0x4D0000,
    // its first sextets are 19 and 16, and the text is "TQ==".
    for (std::size_t i = 0; i < 4; ++i) text.push_back(i <= n ? kAlphabet[(group >> (18 - 6 * i)) & 63] : '=');
  }
  return text;
}

std::optional<std::string> FromBase64(std::string_view text, std::string* error) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int inGroup = 0;  // sextets (or padding marks) in the current group of four
  int padding = 0;
  // Counts characters other than white space, from 1, so the positions in the error texts ignore
  // line breaks.
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSpace(c)) continue;
    ++index;
    if (c == '=') {
      // '=' only ends a group, after at least two sextets: "xx==" or "xxx=".
      if (inGroup < 2) return Fail(error, "'=' at character " + std::to_string(index) + " is not at the end");
      ++padding;
    } else {
      const int v = Sextet(c);
      if (v < 0) return Fail(error, "character " + std::to_string(index) + " is not base64");
      if (padding) return Fail(error, "text after '=' padding at character " + std::to_string(index));
      group = (group << 6) | static_cast<uint32_t>(v);
    }
    if (++inGroup == 4) {
      // The '=' marks did not shift the group, so this makes up for them: "TQ==" has collected
      // 0x4D0, which becomes 0x4D0000 and yields the single byte 0x4D.
      group <<= 6 * padding;
      const int n = 3 - padding;
      for (int k = 0; k < n; ++k) bytes.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xff));
      if (padding) {
        // Nothing but white space may follow a padded group.
        for (std::size_t j = i + 1; j < text.size(); ++j)
          if (!IsSpace(text[j])) return Fail(error, "text after '=' padding");
      }
      group = 0;
      inGroup = 0;
      if (padding) break;
    }
  }
  // Empty or all-white text passes with no bytes; Decrypt then refuses it as too short.
  if (inGroup != 0) return Fail(error, "the text is not a whole number of 4-character groups");
  return bytes;
}

}  // namespace promo
