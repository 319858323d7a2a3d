// Draws the game's icon (packaging/icon.json, a picture recipe) as PNG files at the sizes the
// desktop's icon theme wants: make_icon RECIPE OUTDIR SIZE... writes OUTDIR/SIZExSIZE/apps/stuntdrive.png.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "frontend/Pictures.h"
#include "platform/Files.h"

// Exits with 2 for bad arguments and 1 when reading, drawing or writing fails. Sizes are handled
// in order, so files written before a failure stay on disk.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: make_icon RECIPE OUTDIR SIZE...\n";
    return 2;
  }
  const auto text = engine::Files::ReadAll(argv[1]);
  if (!text) {
    std::cerr << "make_icon: " << text.error() << "\n";
    return 1;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // test catches.
  nlohmann::json recipe = nlohmann::json::parse(*text, nullptr, false);
  if (recipe.is_discarded()) {
    std::cerr << "make_icon: " << argv[1] << " is not valid JSON\n";
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    // Text that is not a number gives 0, which the range check then refuses.
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::cerr << "make_icon: size '" << argv[i] << "' is not from 8 to 1024\n";
      return 2;
    }
    // Replaces any size in the recipe, so one recipe serves all outputs; 48 becomes [48, 48].
    recipe["size"] = {size, size};
    std::string error;
    const auto picture = frontend::DrawRecipe(recipe, &error);
    if (!picture) {
      std::cerr << "make_icon: " << argv[1] << ": " << error << "\n";
      return 1;
    }
    const auto folder = std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(folder);
    if (auto written = frontend::WritePng(folder / "stuntdrive.png", *picture); !written) {
      std::cerr << "make_icon: " << written.error() << "\n";
      return 1;
    }
  }
  return 0;
}
