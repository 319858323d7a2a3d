// The promotion document cipher: known answers, round trips and every way a document can be refused.
#include <gtest/gtest.h>

#include "promotion/PromoCipher.h"
#include "promotion/PromoTestSupport.h"

namespace {

using namespace promo_test;

// Pins the cipher from the inside out: the bare 32-byte block, the key derived from pass phrase
// and salt, then the whole document. A document is the base64 text of a 32-byte salt, a 32-byte IV
// and the padded cipher text, so the smallest readable one has 96 bytes. Fixed salts and IVs give
// repeatable answers, while the round trips let Encrypt draw its own. The refusal tests look for a
// word of the error, so they also tell which check turned the document away.
TEST(PromoCipher, BareBlockKnownAnswer) {
  const auto key = Bytes<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const promo::Block zero{};
  const promo::Rijndael256 cipher(key);
  const promo::Block out = cipher.EncryptBlock(zero);
  EXPECT_EQ(ToHex({reinterpret_cast<const char*>(out.data()), out.size()}),
            "1be9f84767b4c5e66a08e3c9addecda80d6943519ee7370fb30138ff0aaf03e8");
  EXPECT_EQ(cipher.DecryptBlock(out), zero);

  // The inverse holds for blocks that exercise every byte position.
  promo::Block ramp;
  // The factor 37 is odd, so the 32 bytes all differ and a byte moved to the wrong position cannot
  // go unnoticed.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(cipher.DecryptBlock(cipher.EncryptBlock(ramp)), ramp);
}

TEST(PromoCipher, WholeDocumentKnownAnswer) {
  const auto salt = Bytes<32>(kSalt);
  const auto iv = Bytes<32>(kIv);
  // The key is compared on its own first, so a fault in the derivation is told apart from one in
  // the cipher.
  const promo::Key key = promo::DeriveKey(kPassPhrase, salt);
  EXPECT_EQ(ToHex({reinterpret_cast<const char*>(key.data()), key.size()}), kKey);

  const std::string document = promo::Encrypt(kPlain, kPassPhrase, salt, iv);
  EXPECT_EQ(document, kDocument);
  const auto bytes = promo::FromBase64(document);
  ASSERT_TRUE(bytes);
  // The first 64 bytes are salt and IV. The 7 characters of the plain text take 25 padding bytes,
  // which makes exactly one block of cipher text.
  EXPECT_EQ(ToHex(bytes->substr(64)), kCipherText);

  const auto read = promo::Decrypt(kDocument, kPassPhrase);
  ASSERT_TRUE(read.plain) << read.error;
  EXPECT_EQ(*read.plain, kPlain);
}

TEST(PromoCipher, WhiteSpaceInTheDocumentIsIgnored) {
  std::string spread;
  const std::string document = kDocument;
  for (std::size_t i = 0; i < document.size(); ++i) {
    // White space goes in before characters 0, 19, 38 and so on, alternating between the two
    // kinds. As 19 is not a multiple of 4, it also lands inside base64 groups.
    if (i % 19 == 0) spread += (i % 2 ? "\r\n" : " \t");
    spread += document[i];
  }
  const auto read = promo::Decrypt("\n" + spread + "\n\n", kPassPhrase);
  ASSERT_TRUE(read.plain) << read.error;
  EXPECT_EQ(*read.plain, kPlain);
}

TEST(PromoCipher, RoundTripsEveryLengthAroundABlock) {
  for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 1000u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::string plain;
    for (std::size_t i = 0; i < length; ++i) plain.push_back(static_cast<char>(i * 131 + 7));  // \0 and 0xff too
    const auto document = promo::Encrypt(plain, "pass phrase é");
    ASSERT_TRUE(document);
    // Salt, IV and the plain text padded up to the next whole block (a full block when it is aligned).
    const std::size_t bytes = 64 + (length / 32 + 1) * 32;
    // Base64 turns each started group of 3 bytes into 4 characters. Length 31 gives 96 bytes and
    // 128 characters; length 32 needs an extra padding block and gives 128 bytes and 172
    // characters.
    EXPECT_EQ(document->size(), (bytes + 2) / 3 * 4);
    const auto read = promo::Decrypt(*document, "pass phrase é");
    ASSERT_TRUE(read.plain) << read.error;
    EXPECT_EQ(*read.plain, plain);
  }
}

TEST(PromoCipher, RandomSaltAndIvDifferEachTime) {
  const auto a = promo::Encrypt(kPlain, kPassPhrase);
  const auto b = promo::Encrypt(kPlain, kPassPhrase);
  ASSERT_TRUE(a && b);
  // 64 bytes are 512 bits, and at 6 bits a character it takes 86 characters to cover the salt and
  // IV.
  EXPECT_NE(a->substr(0, 86), b->substr(0, 86));
}

TEST(PromoCipher, WrongPassPhraseIsRefused) {
  // These differ from the right phrase in case, in being empty and in a trailing space, so a
  // phrase must be neither trimmed nor case-folded.
  for (const char* wrong : {"peer-Sample#15c", "", "Peer-Sample#15c "}) {
    SCOPED_TRACE(wrong);
    const auto read = promo::Decrypt(kDocument, wrong);
    EXPECT_FALSE(read.plain);
    EXPECT_NE(read.error.find("padding"), std::string::npos) << read.error;
  }
}

// A document whose last plain block is given raw, so its padding can be anything.
std::string WithLastBlock(const std::string& rawBlock) {
  const auto salt = Bytes<32>(kSalt);
  const auto iv = Bytes<32>(kIv);
  const promo::Rijndael256 cipher(promo::DeriveKey(kPassPhrase, salt));
  promo::Block block;
  // The first block is XORed with the IV before it is enciphered, so doing the same here makes
  // Decrypt return rawBlock unchanged. rawBlock must hold at least 32 characters.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(rawBlock[i]) ^ iv[i];
  const promo::Block out = cipher.EncryptBlock(block);
  std::string bytes(salt.begin(), salt.end());
  bytes.append(iv.begin(), iv.end());
  bytes.append(out.begin(), out.end());
  return promo::ToBase64(bytes);
}

TEST(PromoCipher, MalformedDocumentsAreRefusedWithAReason) {
  const std::string known = promo::FromBase64(kDocument).value();
  // 24 characters leave room for 8 padding bytes in a 32-byte block.
  const std::string text(24, 'x');
  struct Case {
    const char* name;
    std::string document;
    const char* reason;  // a word the error must hold
  };
  // Each row breaks one rule. Padding must be 1 to 32 bytes, each holding the count: '!' is 33,
  // one too many, and in the row of differing bytes the 4 stands fifth from the end, the furthest
  // byte that a final 5 covers. Flipping one bit of the cipher text scrambles the whole block, and
  // its padding with it.
  const Case cases[] = {
      {"empty", "", "too short"},
      {"not a base64 character", std::string(kDocument).replace(10, 1, "*"), "not base64"},
      {"url-safe alphabet", std::string(kDocument).replace(10, 1, "-"), "not base64"},
      {"a group cut short", std::string(kDocument) + "AB", "not base64"},
      {"padding in the middle", "AA==" + std::string(kDocument), "not base64"},
      {"text after padding", promo::ToBase64(known + "x") + "AAAA", "not base64"},
      {"salt and IV only", promo::ToBase64(known.substr(0, 64)), "too short"},
      {"half a block", promo::ToBase64(known.substr(0, 80)), "too short"},
      {"a block and a byte", promo::ToBase64(known + "x"), "whole number"},
      {"a block short of a byte", promo::ToBase64(known.substr(0, 95) + known.substr(0, 32)), "whole number"},
      {"padding byte 0", WithLastBlock(text + std::string(8, '\0')), "padding"},
      {"padding byte 33", WithLastBlock(std::string(32, '!')), "padding"},
      {"padding bytes that differ", WithLastBlock(text + "\x05\x05\x05\x04\x05\x05\x05\x05"), "padding"},
      {"a damaged cipher text", promo::ToBase64(known.substr(0, 95) + static_cast<char>(known[95] ^ 1)), "padding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = promo::Decrypt(c.document, kPassPhrase);
    EXPECT_FALSE(read.plain);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
  // Sanity: the raw-block helper makes a readable document when its padding is right.
  const auto good = promo::Decrypt(WithLastBlock(text + std::string(8, '\x08')), kPassPhrase);
  ASSERT_TRUE(good.plain) << good.error;
  EXPECT_EQ(*good.plain, text);
}

TEST(PromoCipher, Base64MatchesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(promo::ToBase64(plain), encoded);
    EXPECT_EQ(promo::FromBase64(encoded).value_or("(refused)"), plain);
  }
  // The first two bytes lie outside the base64 alphabet, though the other two belong to it.
  EXPECT_EQ(promo::FromBase64(std::string("\xff\xfe/+", 4)), std::nullopt);
  EXPECT_EQ(promo::FromBase64("Zg=").value_or("(refused)"), "(refused)");
  // One character carries only 6 bits, too few for a byte.
  EXPECT_EQ(promo::FromBase64("Z===").value_or("(refused)"), "(refused)");
  EXPECT_EQ(promo::FromBase64("Zg==Zg==").value_or("(refused)"), "(refused)");
}

}  // namespace
