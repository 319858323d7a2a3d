#pragma once
// The UI's rounded boxes (button faces with their rim and drop shadow, panels, icon bars) drawn as one
// square each whose edge is worked out per pixel, in the order of the ImGui draw list they belong to.
//
// Why not ImGui's own shapes: ImGui fills a rounded rectangle as a fan of long slivers from one corner
// plus a one-pixel fringe along every edge, and llvmpipe shades whole 4x4 blocks for every triangle
// that touches them, so the level's five round buttons (132k pixels) cost 531k shaded pixels, about as
// much as a full-screen quad, and sampled ImGui's font atlas for each of them. One square per box
// shades each pixel about once, with no texture.
#include <imgui.h>

#include <deque>
#include <vector>

namespace frontend {

// A rounded rectangle from `a` to `b` (window pixels, y down): its face, a rim along its inside edge and
// a drop shadow below it, as ImGui's AddRectFilled and AddRect would draw them with the same rounding
// and corners; a colour with alpha 0 leaves that part out.
struct UiBox {
  ImVec2 a, b;
  float rounding = 0;
  ImDrawFlags corners = ImDrawFlags_RoundCornersAll;
  ImU32 fill = 0;
  ImU32 rim = 0;
  float rimWidth = 0;
  ImU32 shadow = 0;
  float drop = 0;  // how far below the face its shadow lies
};

// ImGui's own clamp of a rectangle's rounding (its PathRect): at most half a side less a pixel where
// both corners of that side are round, else the whole side less a pixel; under half a pixel: square.
// The corners ImGui rounds for `corners` (none named: all of them).
ImDrawFlags RoundCorners(ImDrawFlags corners);
float ClampRounding(ImVec2 a, ImVec2 b, float rounding, ImDrawFlags corners);

class UiBoxes {
 public:
  UiBoxes() = default;
  UiBoxes(const UiBoxes&) = delete;
  UiBoxes& operator=(const UiBoxes&) = delete;
  ~UiBoxes();

  // Builds the shader once; false when it does not build (then the caller draws with ImGui's shapes).
  bool Ready();
  // A new frame: forgets the last frame's boxes.
  void Begin();
  // Adds a box at this point of `list`: boxes added with nothing drawn between them are drawn together.
  void Add(ImDrawList* list, const UiBox& box);

 private:
  struct Run {
    UiBoxes* boxes;
    int first, count;
  };
  static void PaintRun(const ImDrawList* list, const ImDrawCmd* cmd);
  void Paint(int first, int count);

  struct Vertex {
    float pos[2], local[2], half[2], radii[4], rimWidth, drop;
    ImU32 fill, rim, shadow;
  };
  std::vector<Vertex> vertices_;
  std::deque<Run> runs_;  // the draw list's callbacks point at these: a deque keeps them in place
  const ImDrawList* runList_ = nullptr;
  int runEnd_ = -1;  // the list's index count after the last box
  bool uploaded_ = false;
  bool tried_ = false;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  int screenLocation_ = -1;
};

}  // namespace frontend
