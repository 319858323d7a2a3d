#pragma once
// Pictures by name, for materials and UI images: a PNG under content/textures/, or a picture drawn
// from a recipe in content/textures/*.json (the country flags and simple UI shapes).
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Result.h"

namespace frontend {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;           // rows from the top
  std::uint32_t Pixel(int x, int y) const;  // 0xAABBGGRR
};

// Draws a recipe: {"size": [w, h], "layers": [...]}; coordinates are fractions of the width (x) and the
// height (y, from the top), radii and widths fractions of the height. Layers:
//   {"fill": C}  {"rect": [x0, y0, x1, y1], "color": C, "radius": r}
//   {"stripes": "h"|"v", "colors": [C, ...], "weights": [w, ...], "rect": [...]}
//   {"disc": [cx, cy, r], "color": C}  {"ring": [cx, cy, r], "width": w, "color": C}
//   {"star": [cx, cy, r], "color": C, "turn": degrees}
//   {"stars": [x0, y0, x1, y1], "cols": n, "rows": m, "r": r, "color": C, "stagger": true}
//   {"polygon": [x0, y0, x1, y1, ...], "color": C}  {"line": [x0, y0, x1, y1], "width": w, "color": C}
//   {"gradient": "v"|"h", "from": C, "to": C}
//   {"noise": cells, "color": C, "amount": a, "octaves": n, "seed": s}  (tiling value noise: C at a x noise)
// C is "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] from 0 to 1. Edges are smoothed (4x4 samples).
// Returns nothing and sets `error` (a JSON pointer and the fault) when the recipe is malformed.
std::optional<Picture> DrawRecipe(const nlohmann::json& recipe, std::string* error);

// Names a game can use: letters, digits, '_', '-', '.', and '/' between parts; no "..", no leading '/'.
bool IsSafePictureName(const std::string& name);

inline constexpr const char* kDownloadedPicturePrefix = "data/";

class PictureLibrary {
 public:
  // Reads every *.json recipe file in `folder` ({"pictures": [{"name": ..., "size": ..., "layers": ...}]});
  // each damaged file or recipe is logged once and skipped.
  explicit PictureLibrary(std::filesystem::path folder);

  // The picture of that name: FOLDER/NAME.png first, then a recipe. Nothing (logged once per name)
  // when there is neither. A name "data/REST" is a picture the game downloaded: the data folder's
  // pictures/REST.png (PNG or JPEG inside).
  const Picture* Find(const std::string& name);
  bool HasRecipe(const std::string& name) const { return recipes_.count(name) != 0; }
  std::vector<std::string> RecipeNames() const;

 private:
  std::filesystem::path folder_;
  std::map<std::string, nlohmann::json> recipes_;
  std::map<std::string, std::optional<Picture>> cache_;
};

// The largest width or height a picture may have; a file that claims more is refused before it is decoded.
inline constexpr int kMaxPictureSide = 8192;
// Decodes a PNG or JPEG held in memory (a content picture, or one downloaded from the network).
std::optional<Picture> DecodePicture(std::string_view bytes, std::string* error);
std::optional<Picture> LoadPng(const std::filesystem::path& file, std::string* error);
// Writes rows from the top as an RGBA PNG through WriteAtomically.
engine::Result<void> WritePng(const std::filesystem::path& file, const Picture& picture);

}  // namespace frontend
