#pragma once
// Draws the engine's widget tree (UI::DrawList, back to front) with Dear ImGui's draw lists: panels and
// pictures (with fill amounts), texts in DejaVu Sans, and the gamepad cursor. The widgets themselves
// (sliders' fills, toggles' check marks, input fields' texts) are graphics of the tree. Every
// interactable widget looks lit under the pointer and pushed while held. A filled picture named
// "ui/needle" is a dial's needle: drawn from vectors, pointing at its fill across a 270-degree sweep.
// Rounded boxes (faces, rims, shadows, icon bars) are drawn by UiBoxes, one square each, in the list's
// order: ImGui's own rounded shapes cost a CPU rasteriser several times their pixels.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/CanvasMapping.h"
#include "platform/Math.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Graphic;
class Image;
class Text;
}  // namespace engine

namespace frontend {

struct UiBox;
class UiBoxes;

// Rich-text tags (<b>, <color=...>, <size=...>, <i>) removed: the label's own colour is used.
std::string StripRichText(std::string_view text);

// Breaks text into lines no wider than `maxWidth` at spaces (a longer word stays whole) and at '\n'.
std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure);

// How a widget looks this frame: lighter with a rim under the pointer, darker while held.
enum class WidgetLook { Normal, Hovered, Pressed };

// What the drawer shows of the player's input this frame.
struct InputView {
  std::optional<engine::Vector2> cursor;   // the gamepad's cursor, drawn as a ring
  std::optional<engine::Vector2> pointer;  // where the mouse or the cursor points: that widget looks hovered
  bool drivingButtons = true;              // false: the on-screen driving buttons are not drawn
};

class UiDrawer {
 public:
  // GL texture of a picture name (0 when there is none); `aspect` gets width / height.
  using TextureLookup = std::function<unsigned(const std::string& name, float* aspect)>;
  explicit UiDrawer(TextureLookup lookup);
  ~UiDrawer();

  // Adds DejaVu Sans (regular and bold) to ImGui's font atlas at a few sizes; falls back to ImGui's
  // own font with a log line when the files are missing. Call before the atlas is built.
  void LoadFonts(const std::string& fontDir);

  // The operations of the on-screen driving buttons: a button whose press runs one of them is drawn
  // only while InputView::drivingButtons is true. Hidden, it stays in the tree and takes presses (the
  // keys press it through the UI ray cast).
  void SetDrivingOperations(std::vector<std::string> operations) { drivingOperations_ = std::move(operations); }

  void Draw(ImDrawList* list, const CanvasMapping& map, double time, const InputView& input = {});

 private:
  bool IsDrivingButton(const engine::Graphic& g) const;
  void DrawImage(ImDrawList* list, const engine::Image& img, engine::Vector2 p0, engine::Vector2 p1, float alpha,
                 WidgetLook look) const;
  void DrawSkinned(ImDrawList* list, const engine::Image& img, engine::Vector2 a, engine::Vector2 b, float alpha,
                   WidgetLook look, float radius, bool button, float scale);
  void DrawText(ImDrawList* list, const engine::Text& txt, engine::Vector2 p0, engine::Vector2 p1, float alpha,
                const CanvasMapping& map, bool caret) const;
  ImFont* FontFor(float pixels, bool bold, float* drawSize) const;
  // A rounded box as one square of its own (UiBoxes); with ImGui's shapes where that cannot be.
  void Box(ImDrawList* list, const UiBox& box);
  TextureLookup lookup_;
  std::unique_ptr<UiBoxes> boxes_;
  std::vector<std::string> drivingOperations_;
  struct Baked {
    float size;
    ImFont* regular;
    ImFont* bold;
  };
  std::vector<Baked> fonts_;
};

}  // namespace frontend
