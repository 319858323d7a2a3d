// The plain-text check of promotion documents: UTF-8, well-formed XML, a byte-order mark ignored, and
// the wrong pass phrase that the padding check alone lets through.
#include <gtest/gtest.h>

#include "promotion/PromoDocument.h"
#include "promotion/PromoTestSupport.h"

namespace {

using namespace promo_test;

// Checks the test a deciphered text must pass before it counts as a document. PlainTextError
// returns nothing for a good text and otherwise a reason that names the fault, often with its byte
// offset. DecryptDocument adds this check to the cipher's own and drops a leading byte-order mark,
// which catches wrong pass phrases whose garbage happens to end in valid padding.
TEST(PromoDocument, PlainTextMustBeUtf8XmlWithOneRoot) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // a part of the reason, or nullptr when the text is fine
  };
  // Offsets count bytes from 0: "<root>" fills 0 to 5, so a bad byte right after it is at 6, and
  // "caf" moves it to 9. The last two rows are valid UTF-8, but XML does not allow those
  // characters.
  const Case cases[] = {
      {"bare root", "<root/>", nullptr},
      {"declaration, comment, text in two scripts",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- ads -->\n<root><n>Fahrt \xC3\xBC \xE8\xBB\x8A "
       "\xF0\x9F\x9A\x97</n></root>\n",
       nullptr},
      {"byte-order mark", "\xEF\xBB\xBF<root/>", nullptr},
      {"empty", "", "no root element"},
      {"only a byte-order mark", "\xEF\xBB\xBF", "no root element"},
      {"not XML", "hello", "text outside the root element"},
      {"text after the root", "<root/>tail", "text outside the root element"},
      {"two roots", "<a/><b/>", "more than one root element"},
      {"unclosed", "<root><ADDIDs></root>", "not well-formed XML"},
      {"repeated attribute", "<root><a x=\"1\" x=\"2\"/></root>", "the attribute x twice in <a>"},
      {"late declaration", "<root/><?xml version=\"1.0\"?>", "declaration"},
      {"Latin-1 byte", "<root>caf\xE9</root>", "not UTF-8 at byte 9"},
      {"overlong slash", "<root>\xC0\xAF</root>", "not UTF-8 at byte 6"},
      {"surrogate", "<root>\xED\xA0\x80</root>", "not UTF-8 at byte 6"},
      {"cut short", "<root/>\xE2\x82", "cut short"},
      {"control character", "<root>\x01</root>", "U+0001 at byte 6"},
      {"noncharacter", "<root>\xEF\xBF\xBE</root>", "U+FFFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = promo::PlainTextError(c.text);
    if (!c.error) {
      EXPECT_FALSE(error) << *error;
    } else {
      ASSERT_TRUE(error);
      EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    }
  }
}

TEST(PromoDocument, AWrongPassPhraseThatPassesThePaddingIsStillRefused) {
  // The search runs once and is kept in a static. With a chance of about 1 in 256 for each phrase,
  // 8192 tries should give some 32 hits.
  const auto& wrong = PaddingPassingWrongPhrase();
  ASSERT_TRUE(wrong) << "no wrong pass phrase among the first 8192 passes the padding";
  ASSERT_TRUE(promo::Decrypt(kDocument, *wrong).plain);  // the cipher alone cannot tell
  const auto read = promo::DecryptDocument(kDocument, *wrong);
  // The padding has passed, so this refusal must come from the check of the text.
  EXPECT_FALSE(read.plain);
  EXPECT_NE(read.error.find("wrong pass phrase"), std::string::npos) << read.error;

  const auto right = promo::DecryptDocument(kDocument, kPassPhrase);
  ASSERT_TRUE(right.plain) << right.error;
  EXPECT_EQ(*right.plain, kPlain);
}

TEST(PromoDocument, ADocumentWithAByteOrderMarkReadsLikeOneWithout) {
  const auto salt = Bytes<32>(kSalt);
  const auto iv = Bytes<32>(kIv);
  const std::string xml = "<root><ADDIDs GO_UR=\"https://example.org/game\"/></root>";
  const auto read = promo::DecryptDocument(promo::Encrypt("\xEF\xBB\xBF" + xml, kPassPhrase, salt, iv), kPassPhrase);
  ASSERT_TRUE(read.plain) << read.error;
  // Equality with xml shows that the three bytes of the mark are gone.
  EXPECT_EQ(*read.plain, xml);
  EXPECT_EQ(promo::WithoutByteOrderMark(xml), xml);
}

}  // namespace
