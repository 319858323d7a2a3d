// Promotion links: what counts as a package identifier, a location and a picture.
#include <gtest/gtest.h>

#include "promotion/PromotionLinks.h"

namespace {

// Feeds accepted and refused strings to the checks in PromotionLinks, then splits whole links into
// picture and package. The good and bad lists together show the rules: package parts are separated
// by single dots and begin with a letter, a location needs a lower-case http or https scheme and a
// host, and a picture name is a relative path without empty or ".." parts.
TEST(PromotionLinks, PackagesAreStrict) {
  for (const char* good : {"com.stuntdrive.megaramps", "a", "a1.b_2", "Com.Example.App"})
    EXPECT_TRUE(PromotionLinks::IsStrictPackage(good)) << good;
  for (const char* bad :
       {"", ".com", "com.", "com..x", "1com.x", "com.1x", "com x", "com.x/../y", "com.x;rm", "cöm.x", "com.x\n"})
    EXPECT_FALSE(PromotionLinks::IsStrictPackage(bad)) << bad;
  // Each character is allowed, so only the length can refuse this one.
  EXPECT_FALSE(PromotionLinks::IsStrictPackage(std::string(256, 'a')));
}

TEST(PromotionLinks, LocationsAreHttpOrHttpsWithPlainCharacters) {
  for (const char* good : {"http://127.0.0.1:8080/a.xml", "https://example.com/p?x=1&y=%20#f"})
    EXPECT_TRUE(PromotionLinks::IsStrictLocation(good)) << good;
  for (const char* bad : {"", "http://", "https:///x", "file:///etc/passwd", "ftp://x/y", "HTTP://x/", "http://a b/",
                          "http://x/\"", "http://x/<y>", "http://x/\\y", "javascript:alert(1)"})
    EXPECT_FALSE(PromotionLinks::IsStrictLocation(bad)) << bad;
  EXPECT_FALSE(PromotionLinks::IsStrictLocation("http://x/" + std::string(2048, 'a')));
}

TEST(PromotionLinks, ALinkIsPictureKeyPackage) {
  struct Case {
    const char* link;
    const char* picture;
    const char* package;
  };
  const Case cases[] = {
      {"promotion/icon_a#iconcom.a.b", "promotion/icon_a", "com.a.b"},
      {"https://x/y.png#iconcom.a.b", "https://x/y.png", "com.a.b"},
      {"promotion/icon_a", "", ""},                       // no key
      {"promotion/icon_a#icon", "promotion/icon_a", ""},  // no package
      {"p#iconcom.a b", "p", ""},                         // not a strict identifier
  };
  // The key is the only divider: the picture is the text before it and the package the text
  // directly after. A bad package leaves the picture readable, but a link without the key yields
  // neither.
  for (const Case& c : cases) {
    EXPECT_EQ(PromotionLinks::PictureOf(c.link, "#icon"), c.picture) << c.link;
    EXPECT_EQ(PromotionLinks::PackageOf(c.link, "#icon"), c.package) << c.link;
  }
  EXPECT_EQ(PromotionLinks::PackageOf("p%fulladdcom.a", "%fulladd"), "com.a");
  // An empty string is found at the start of any text, so an empty key needs its own answer: no
  // package.
  EXPECT_EQ(PromotionLinks::PackageOf("p#iconcom.a", ""), "");
}

TEST(PromotionLinks, PicturesAreNamesOfTheGamesContent) {
  for (const char* good : {"promotion/icon_a", "ui/x-1.b"}) EXPECT_TRUE(PromotionLinks::IsPictureName(good)) << good;
  // A web address can be the picture of a link but is not a content name, which keeps the two
  // kinds of picture apart.
  for (const char* bad : {"", "/etc/x", "a/../b", "a//b", "a/", "https://x/y.png", "a b"})
    EXPECT_FALSE(PromotionLinks::IsPictureName(bad)) << bad;
}

}  // namespace
