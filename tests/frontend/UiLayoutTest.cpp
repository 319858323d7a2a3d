/*
 * Checks text wrapping, tag stripping and canvas-to-window mapping by calling the helpers directly
 * with fixed inputs, so no scene or session is set up.
 */
#include <gtest/gtest.h>

#include "frontend/CanvasMapping.h"
#include "frontend/UiDrawer.h"

namespace {
// Ten units a character, like a monospaced font.
float Mono(std::string_view s) {
  return static_cast<float>(s.size()) * 10;
}
}  // namespace

TEST(UiLayout, TextWrapsAtSpacesWithinTheWidth) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    float width;
    Lines lines;
  };
  // At ten units a character, "Internet Connection" takes 190 of 200 and adding " Error!" would
  // make 260, so the line breaks there. A word wider than the limit stays whole, and empty text
  // still gives one empty line.
  const Case cases[] = {
      {"PLEASE WAIT!", 200, {"PLEASE WAIT!"}},
      {"Internet Connection Error! Try to reconnect.", 200, {"Internet Connection", "Error! Try to", "reconnect."}},
      {"one\ntwo three", 1000, {"one", "two three"}},
      {"unbreakableword", 50, {"unbreakableword"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::WrapText(c.text, c.width, Mono), c.lines) << c.text;
}

TEST(UiLayout, RichTextTagsAreRemovedAndOtherAngleBracketsKept) {
  EXPECT_EQ(frontend::StripRichText("<color=green> LOG -> </color>done"), " LOG -> done");
  EXPECT_EQ(frontend::StripRichText("<b>BOLD</b> <size=40>big</size>"), "BOLD big");
  EXPECT_EQ(frontend::StripRichText("3 < 4 and <unknown>"), "3 < 4 and <unknown>");
}

TEST(UiLayout, CanvasFitsTheWindowEvenlyAndCentred) {
  const auto same = frontend::CanvasMapping::Fit(1280, 720);
  EXPECT_FLOAT_EQ(same.scale, 1280.0f / 1920);
  EXPECT_FLOAT_EQ(same.offset.x, 0);
  EXPECT_FLOAT_EQ(same.offset.y, 0);
  // The smaller ratio wins: min(2560/1920, 1080/1080) = 1, and the 640 spare pixels split into 320
  // a side.
  const auto wide = frontend::CanvasMapping::Fit(2560, 1080);  // bars left and right
  EXPECT_FLOAT_EQ(wide.scale, 1);
  EXPECT_FLOAT_EQ(wide.offset.x, 320);
  const auto tall = frontend::CanvasMapping::Fit(1920, 1440);  // bars above and below
  EXPECT_FLOAT_EQ(tall.offset.y, 180);
  // Mapping there and back must cancel both scale and offset, within float rounding.
  const engine::Vector2 p = tall.ToCanvas(tall.ToWindow({1700, 30}));
  EXPECT_NEAR(p.x, 1700, 1e-3);
  EXPECT_NEAR(p.y, 30, 1e-3);
}
