#pragma once
// Draws the engine's widget tree (UI::DrawList, back to front) with Dear ImGui's draw lists: panels and
// pictures (with fill amounts), texts in DejaVu Sans, and the gamepad cursor. The widgets themselves
// (sliders' fills, toggles' check marks, input fields' texts) are graphics of the tree.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/CanvasMapping.h"
#include "platform/Math.h"

struct ImDrawList;
struct ImFont;

namespace frontend {

// Rich-text tags (<b>, <color=...>, <size=...>, <i>) removed: the label's own colour is used.
std::string StripRichText(std::string_view text);

// Breaks text into lines no wider than `maxWidth` at spaces (a longer word stays whole) and at '\n'.
std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure);

class UiDrawer {
 public:
  // GL texture of a picture name (0 when there is none); `aspect` gets width / height.
  using TextureLookup = std::function<unsigned(const std::string& name, float* aspect)>;
  explicit UiDrawer(TextureLookup lookup);

  // Adds DejaVu Sans (regular and bold) to ImGui's font atlas at a few sizes; falls back to ImGui's
  // own font with a log line when the files are missing. Call before the atlas is built.
  void LoadFonts(const std::string& fontDir);

  void Draw(ImDrawList* list, const CanvasMapping& map, double time,
            std::optional<engine::Vector2> cursor = std::nullopt);

 private:
  ImFont* FontFor(float pixels, bool bold, float* drawSize) const;
  TextureLookup lookup_;
  struct Baked {
    float size;
    ImFont* regular;
    ImFont* bold;
  };
  std::vector<Baked> fonts_;
};

}  // namespace frontend
