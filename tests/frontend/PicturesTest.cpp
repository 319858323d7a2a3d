/*
 * Checks how a picture name or a recipe becomes RGBA pixels, and what is refused on the way. A
 * `PictureLibrary` looks a name up as a PNG file, a recipe or a downloaded picture, while
 * `DrawRecipe` and `DecodePicture` do the drawing and decoding and report faults through an error
 * string. Tests of the game's own pictures share one library over the content folder; the lookup
 * rules are tested on temporary folders filled before their library is made. Colours are mostly
 * compared at a few sampled points, with a small tolerance.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "frontend/Pictures.h"
#include "frontend/TempFolder.h"
#include "platform/Files.h"
#include "platform/Log.h"

using nlohmann::json;

namespace {
struct Rgb {
  int r, g, b;
};
// Samples at fractions of the picture, (0, 0) being the top left. Scaling by the size less one
// makes 1.0 the last pixel and keeps it in range; the result is cut down, so 0.1 of a 40 pixel
// width is 3.9 and reads column 3. `Pixel` packs red in the lowest byte, then green, then blue;
// alpha is dropped here.
Rgb At(const frontend::Picture& p, float fx, float fy) {
  const std::uint32_t c = p.Pixel(static_cast<int>(fx * static_cast<float>(p.width - 1)),
                                  static_cast<int>(fy * static_cast<float>(p.height - 1)));
  return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF)};
}
void ExpectNear(Rgb got, Rgb want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 3) << where;
  EXPECT_NEAR(got.g, want.g, 3) << where;
  EXPECT_NEAR(got.b, want.b, 3) << where;
}

// Made at the first call and kept until the program ends, so the tests of the content use one
// library between them.
frontend::PictureLibrary& ContentPictures() {
  static frontend::PictureLibrary lib(std::filesystem::path(STUNTDRIVE_SOURCE_DIR) / "content/textures");
  return lib;
}
}  // namespace

// The flag picture of every country number the flag handler knows, in its order.
TEST(Pictures, EveryCountryFlagIsDrawnFromTheContent) {
  const char* names[] = {"USFlag", "indFlag",  "chinaFlag", "pakFlag", "irag", "KSA", "aus",
                         "berma",  "palistin", "dummark",   "f10",     "f11",  "f12", "f13",
                         "f14",    "f15",      "f16",       "f17",     "f18",  "f19"};
  // Holds the pixel bytes of each flag. Two identical drawings fall together into one entry, which
  // makes the set smaller than the list of 20 names.
  std::set<std::vector<std::uint8_t>> distinct;
  for (const char* n : names) {
    const frontend::Picture* p = ContentPictures().Find(std::string("flags/") + n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_GT(p->width, p->height) << n;
    distinct.insert(p->rgba);
  }
  EXPECT_EQ(distinct.size(), 20u) << "two flags look the same";
}

TEST(Pictures, EveryRecipeInTheContentDraws) {
  const auto names = ContentPictures().RecipeNames();
  // A lower bound, so recipes can be added without a change here; it also stops the loop below
  // from passing on an empty list.
  EXPECT_GE(names.size(), 21u);
  for (const std::string& n : names) EXPECT_NE(ContentPictures().Find(n), nullptr) << n;
  EXPECT_NE(ContentPictures().Find("ui/check"), nullptr) << "the toggle's check mark";
}

TEST(Pictures, FlagsHaveTheirColoursInPlace) {
  const frontend::Picture& germany = *ContentPictures().Find("flags/f10");
  // The bands are a third of the height each, so 0.1, 0.5 and 0.9 fall well inside them, away from
  // the smoothed edges.
  ExpectNear(At(germany, 0.5f, 0.1f), {0, 0, 0}, "top band");
  ExpectNear(At(germany, 0.5f, 0.5f), {0xDD, 0, 0}, "middle band");
  ExpectNear(At(germany, 0.5f, 0.9f), {0xFF, 0xCE, 0}, "bottom band");
  const frontend::Picture& japan = *ContentPictures().Find("flags/f13");
  ExpectNear(At(japan, 0.5f, 0.5f), {0xBC, 0, 0x2D}, "disc");
  ExpectNear(At(japan, 0.05f, 0.05f), {0xFF, 0xFF, 0xFF}, "field");
  const frontend::Picture& us = *ContentPictures().Find("flags/USFlag");
  // Far to the right, clear of the blue field. Each of the 13 stripes is about 0.077 of the
  // height, so 0.02 and 0.98 are in the first and the last, and both are red.
  ExpectNear(At(us, 0.9f, 0.02f), {0xB2, 0x22, 0x34}, "first stripe");
  ExpectNear(At(us, 0.9f, 0.98f), {0xB2, 0x22, 0x34}, "last stripe");
}

TEST(Pictures, MalformedRecipesNameTheFault) {
  struct Case {
    const char* recipe;
    const char* error;
  };
  // Each message begins with the path to the faulty value inside the recipe, so its writer can
  // find it. Some cases give only the start of the message. The texts are all valid JSON: the
  // fault is in what they say, such as two weights for one colour or a noise of 0 where the range
  // starts at 1.
  const Case cases[] = {
      {R"({"layers": [{"fill": "red"}]})", "/layers/0/fill: expected \"#RRGGBB\""},
      {R"({"layers": [{"rect": [0, 0, 1]}], "size": [8, 8]})", "/layers/0/rect: expected a list of 4 numbers"},
      {R"({"layers": [{"disc": [0.5, 0.5, 0.2]}]})", "/layers/0/color: missing"},
      {R"({"layers": [{"wobble": 1}]})", "/layers/0: unknown layer"},
      {R"({"layers": [{"stripes": "h", "colors": ["#000000"], "weights": [1, 2]}]})", "/layers/0/weights"},
      {R"({"size": [0, 10], "layers": []})", "/size: expected [width, height]"},
      {R"({"size": [100000, 10], "layers": []})", "/size"},
      {R"({"layers": {}})", "/layers: expected a list of layers"},
      {R"({"layers": [{"fill": [1, 0, 2]}]})", "/layers/0/fill/2: expected a number from 0 to 1"},
      {R"({"layers": [{"noise": 0, "color": "#000000"}]})", "/layers/0/noise: expected a number from 1 to 256"},
      {R"({"layers": [{"noise": 8, "color": "#000000", "amount": 2}]})", "/layers/0/amount: expected a number"},
      {R"({"layers": [{"noise": 8}]})", "/layers/0/color: missing"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(frontend::DrawRecipe(json::parse(c.recipe), &error)) << c.recipe;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.recipe << " -> " << error;
  }
}

// Pictures from the network are decoded from memory; the fuzzer's seeds and findings are the cases.
TEST(Pictures, DamagedOrOversizedPicturesAreRefusedBeforeTheyAreDecoded) {
  const std::filesystem::path corpus = STUNTDRIVE_SOURCE_DIR "/fuzz/corpus/picture";
  // The macro is joined to the path as a string literal above, and the result is dereferenced at
  // once, so each name used here has to be in the corpus folder.
  auto read = [&](const char* name) { return *engine::Files::ReadAll(corpus / name); };
  // Good pictures first, a JPEG and two PNGs of 8 x 6, so that the refusals below can't come from
  // a decoder that refuses everything.
  for (const char* name : {"colour.jpg", "alpha.png", "grey.png"}) {
    std::string error;
    const auto picture = frontend::DecodePicture(read(name), &error);
    ASSERT_TRUE(picture) << name << ": " << error;
    EXPECT_EQ(picture->width, 8);
    EXPECT_EQ(picture->height, 6);
  }
  // A PNG header that claims 16000 x 16000 pixels: stb would allocate 1 GB before finding the data short.
  std::string huge = read("alpha.png");
  // A PNG's width and height are two big-endian 32-bit numbers at bytes 16 to 23, after the 8 byte
  // signature and the header chunk's length and name. 0x3E80 is 16000. The length 8 is passed
  // because the text has zero bytes in it.
  huge.replace(16, 8, std::string("\x00\x00\x3E\x80\x00\x00\x3E\x80", 8));
  const struct {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {huge, "picture too large"},
      {read("regression-huffman-table.jpg"), "not a picture: "},
      {read("regression-chunk-past-end.png"), "runs past the end"},  // stb would grow its buffer to 2 GB
      {read("alpha.png").substr(0, 30), "not a picture"},
  };
  // The message is checked as well as the refusal, as it shows which check stopped the picture:
  // the huge one must fail for its size, not for its short data. The last case ends at 30 bytes,
  // inside the checksum of the header chunk.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(frontend::DecodePicture(c.bytes, &error)) << c.problem;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

TEST(Pictures, LayersBlendInOrderWithSmoothedEdges) {
  std::string error;
  const auto p = frontend::DrawRecipe(
      json::parse(
          R"({"size": [40, 20], "layers": [{"fill": "#0000FF"}, {"rect": [0, 0, 0.5, 1], "color": "#FF000080"}]})"),
      &error);
  ASSERT_TRUE(p) << error;
  // Alpha 0x80 is 128/255, about half, so red over blue leaves 128 of red and 127 of blue. Had the
  // layers been drawn the other way round, the fill would have covered the red.
  const Rgb left = At(*p, 0.1f, 0.5f);
  EXPECT_NEAR(left.r, 128, 2);
  EXPECT_NEAR(left.b, 127, 2);
  // Column 35 of 40, past the rectangle's edge at 20, keeps the plain fill.
  ExpectNear(At(*p, 0.9f, 0.5f), {0, 0, 255}, "untouched");
}

TEST(Pictures, NamesThatCouldLeaveTheFolderAreRefused) {
  // A name becomes part of a file path. Refused are an empty name, steps to a parent folder, a
  // leading or trailing slash, an empty part, a backslash and a control character.
  for (const char* bad : {"", "../secret", "flags/../../etc/passwd", "/abs", "a//b", "a\\b", "flags/", "x\ny"})
    EXPECT_FALSE(frontend::IsSafePictureName(bad)) << bad;
  // Dots, dashes and capitals inside a part are fine, so the rule must not refuse every dot to
  // keep ".." out.
  for (const char* good : {"flags/USFlag", "ui/check", "sky-1.v2", "Backdrop"})
    EXPECT_TRUE(frontend::IsSafePictureName(good)) << good;
}

TEST(Pictures, PngFileWinsOverARecipeAndMissingPicturesAreReportedOnce) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "ui");
  frontend::Picture red;
  red.width = 2;
  red.height = 1;
  // One red pixel and one green, so the file can't be mistaken for the recipe of the same name,
  // which is plain blue.
  red.rgba = {255, 0, 0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(frontend::WritePng(dir / "ui/dot.png", red).ok());
  std::ofstream(dir / "recipes.json") << R"({"pictures": [{"name": "ui/dot", "layers": [{"fill": "#0000FF"}]},
                                                         {"name": "ui/blue", "size": [4, 4], "layers": [{"fill": "#0000FF"}]}]})";
  std::vector<std::string> log;
  // The sink writes to `log` by reference, so it has to be removed before that goes out of scope.
  // It takes every line logged in between, so any extra message would change the count checked at
  // the end.
  const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
  frontend::PictureLibrary lib(dir.path());
  const frontend::Picture* dot = lib.Find("ui/dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->rgba, red.rgba);
  ASSERT_NE(lib.Find("ui/blue"), nullptr);
  EXPECT_EQ(lib.Find("ui/blue")->width, 4);
  EXPECT_EQ(lib.Find("nothing"), nullptr);
  // Asked again on purpose: the second miss must return null without another log line.
  EXPECT_EQ(lib.Find("nothing"), nullptr);
  // `recipes.json` does lie in the folder, but the name steps out of it and is refused. This is
  // the second of the two expected log lines.
  EXPECT_EQ(lib.Find("../recipes"), nullptr);
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(log.size(), 2u) << "one line for each name that is not there";
}

TEST(Pictures, DataNamesAreDownloadedPicturesInTheDataFolder) {
  TempFolder content, data;
  // The data folder is a setting of the whole program, so the old one is kept here and put back
  // after the lookup.
  const std::filesystem::path savedData = engine::Files::DataFolder();
  engine::Files::SetDataFolder(data.path());
  std::filesystem::create_directories(data / "pictures/promo");
  frontend::Picture green;
  green.width = 1;
  green.height = 1;
  green.rgba = {0, 255, 0, 255};
  ASSERT_TRUE(frontend::WritePng(data / "pictures/promo/abc.png", green).ok());
  frontend::PictureLibrary lib(content.path());
  // "data/" stands for the `pictures` folder inside the data folder, so this name reads
  // `pictures/promo/abc.png` there. The content folder is empty and can't supply it.
  const frontend::Picture* got = lib.Find("data/promo/abc");
  // Restored before the result is checked, because a failed ASSERT leaves the test at once and
  // would keep later tests on the temporary folder.
  engine::Files::SetDataFolder(savedData);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->rgba, green.rgba);
}

// Surfaces repeat along whole roads: the noise must meet itself at the picture's edges, and vary inside.
TEST(Pictures, NoiseTilesWithoutASeamAndVaries) {
  std::string error;
  // White noise at full amount over black makes the red channel a direct reading of the noise,
  // from 0 to 255.
  const auto p = frontend::DrawRecipe(json::parse(R"({"size": [64, 64], "layers": [{"fill": "#000000"},
                    {"noise": 4, "octaves": 2, "color": "#FFFFFF", "amount": 1}]})"),
                                      &error);
  ASSERT_TRUE(p) << error;
  int lo = 255, hi = 0, seam = 0, inside = 0;
  for (int y = 0; y < 64; ++y) {
    const auto red = [&](int x, int yy) { return static_cast<int>(p->Pixel(x, yy) & 0xFF); };
    // Column 5 alone gives the range. A flat picture would pass the seam check below without
    // trouble, so this spread is needed to give that check a meaning.
    lo = std::min(lo, red(5, y));
    hi = std::max(hi, red(5, y));
    // `y` serves twice: as the row when the left and right edges are compared, and as the column
    // for the top and bottom edges. Columns 63 and 0 become neighbours when the picture repeats.
    seam = std::max({seam, std::abs(red(63, y) - red(0, y)), std::abs(red(y, 63) - red(y, 0))});
    // The largest step between two ordinary neighbours, columns 31 and 32, is the measure for the
    // seam; 2 levels are allowed on top of it.
    inside = std::max(inside, std::abs(red(31, y) - red(32, y)));
  }
  EXPECT_GT(hi - lo, 60) << "the noise varies";
  EXPECT_LE(seam, inside + 2) << "across the wrap it changes no more than between neighbours inside";
}
