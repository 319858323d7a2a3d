// The promotion settings file: each fault named with its place.
#include <gmock/gmock.h>

#include "promotion/PromoSettings.h"

namespace {

// Checks that PromoSettings::Parse accepts a complete file and refuses faulty ones, with an error
// that starts with the file name and the caller's settings left as they were. Each bad row swaps
// one fragment of the good text, so it holds a single fault: an empty or mistyped value, one out
// of range, or an unknown key.
TEST(PromoSettings, FaultsNameTheirPlace) {
  const std::string good =
      R"({"passPhrase": "p", "requestTimeoutSeconds": 5, "maxDocumentBytes": 4096, "maxPictureBytes": 4096,
          "iconCycleSeconds": 4, "frameRateSampleSeconds": 10})";
  PromoSettings s;
  std::string error;
  ASSERT_TRUE(PromoSettings::Parse("promotion.json", good, s, &error)) << error;
  EXPECT_EQ(s.passPhrase, "p");
  EXPECT_EQ(s.maxDocumentBytes, 4096u);

  const std::pair<std::string, std::string> bad[] = {
      {R"("passPhrase": "p")", R"("passPhrase": "")"},
      {R"("passPhrase": "p")", R"("passPhrase": 15)"},
      {R"("requestTimeoutSeconds": 5)", R"("requestTimeoutSeconds": 0)"},
      {R"("maxDocumentBytes": 4096)", R"("maxDocumentBytes": 999999999)"},
      {R"("iconCycleSeconds": 4)", R"("iconCycle": 4)"},
  };
  for (const auto& [from, to] : bad) {
    std::string text = good;
    // The fragment must match the good text exactly; if it is not found, replace throws.
    text.replace(text.find(from), from.size(), to);
    SCOPED_TRACE(to);
    PromoSettings kept;
    kept.passPhrase = "kept";
    // Clearing it makes sure the message checked below comes from this row.
    error.clear();
    EXPECT_FALSE(PromoSettings::Parse("promotion.json", text, kept, &error));
    EXPECT_THAT(error, ::testing::StartsWith("promotion.json"));
    EXPECT_EQ(kept.passPhrase, "kept") << "a bad file changes nothing";
  }
  EXPECT_FALSE(PromoSettings::Parse("promotion.json", "{", s, &error));
}

}  // namespace
