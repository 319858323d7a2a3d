// The gallery's quick part through the real game binary: every picture it lists exists and is neither
// blank nor near-uniform (the measure of the menu-panel window test). Runs with the window tests
// (CTest "window.frontend").
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "frontend/Pictures.h"
#include "frontend/TempFolder.h"

TEST(Window, GalleryQuickPicturesAreNotBlankOrNearUniform) {
  TempFolder dir;
  const std::string out = (dir / "gallery").string();
  const std::string command = std::string("GALLERY_JOBS=3 sh ") + STUNTDRIVE_SOURCE_DIR + "/tools/gallery.sh --quick " +
                              STUNTDRIVE_BINARY + " " + out + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see the gallery's log";
  std::ifstream index(out + "/index.html");
  std::stringstream html;
  html << index.rdbuf();
  const std::string text = html.str();
  const std::regex image("<img src=\"([^\"]+)\"");
  int pictures = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    SCOPED_TRACE(name);
    ++pictures;
    std::string error;
    const auto shot = frontend::LoadPng(out + "/" + name, &error);
    ASSERT_TRUE(shot) << error;
    std::map<std::uint32_t, int> colours;
    int samples = 0;
    for (int y = 0; y < shot->height; y += 7)
      for (int x = 0; x < shot->width; x += 7, ++samples) ++colours[shot->Pixel(x, y)];
    EXPECT_GT(colours.size(), 8u) << "a blank picture";
    int most = 0;
    for (const auto& [colour, count] : colours) most = std::max(most, count);
    EXPECT_LT(most, samples * 6 / 10) << "one colour covers most of the picture";
  }
  EXPECT_GE(pictures, 3) << "a level's start and run, and the menu";
}
