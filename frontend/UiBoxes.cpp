/*
 * Queues rounded boxes as plain quads while the UI is being built, and paints them later from
 * callbacks placed in the ImGui draw list, which keeps their order among ImGui's own shapes. Ready
 * makes the GL objects once, Begin empties the queue for a frame, and Add appends vertices and
 * opens a new run whenever the list has grown in between. When the list is rendered, the first run
 * uploads the vertices of all runs, and each run then draws its own range.
 */
#include "frontend/UiBoxes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "frontend/GlProgram.h"
#include "platform/Log.h"

namespace frontend {

namespace {

// Window pixels become clip space with y flipped: on an 800 x 600 screen (0, 0) goes to (-1, 1)
// and (800, 600) to (1, -1). The flat values are equal at all six corners of a box, so only the
// local position needs interpolating.
const char* kVertexShader = R"(#version 330 core
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aRadii;
layout(location = 4) in vec2 aRimDrop;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec4 aRim;
layout(location = 7) in vec4 aShadow;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vRadii;
flat out vec2 vRimDrop;
flat out vec4 vFill, vRim, vShadow;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vRadii = aRadii;
  vRimDrop = aRimDrop;
  vFill = aFill;
  vRim = aRim;
  vShadow = aShadow;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Coverage as ImGui's anti-aliased shapes have it: a fill fades over the pixel across its edge, a rim
// of width w is solid for w - 1 about its line (half a pixel inside the edge) and fades over a pixel
// either side. Out in premultiplied alpha: shadow, face and rim composed back to front.
const char* kFragmentShader = R"(#version 330 core
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vRadii;
flat in vec2 vRimDrop;
flat in vec4 vFill, vRim, vShadow;
out vec4 outColor;
float RoundBox(vec2 p) {
  float r = p.x < 0.0 ? (p.y < 0.0 ? vRadii.x : vRadii.w) : (p.y < 0.0 ? vRadii.y : vRadii.z);
  vec2 q = abs(p) - vHalf + r;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}
void main() {
  float d = RoundBox(vLocal);
  float shadow = clamp(0.5 - RoundBox(vLocal - vec2(0.0, vRimDrop.y)), 0.0, 1.0) * vShadow.a;
  float fill = clamp(0.5 - d, 0.0, 1.0) * vFill.a;
  float rim = clamp(0.5 * (vRimDrop.x + 1.0) - abs(d + 0.5), 0.0, 1.0) * vRim.a;
  vec4 c = vec4(vShadow.rgb, 1.0) * shadow;
  c = vec4(vFill.rgb, 1.0) * fill + c * (1.0 - fill);
  outColor = vec4(vRim.rgb, 1.0) * rim + c * (1.0 - rim);
}
)";

// Returns 0 after logging when the build fails; Ready passes that on as false.
GLuint Link() {
  std::string log;
  const GLuint p = BuildProgram(kVertexShader, kFragmentShader, &log);
  if (!p) engine::Log::Error(fmt::format("ui: the rounded box shader does not build ({}); ImGui draws them", log));
  return p;
}

}  // namespace

// ImDrawFlags_RoundCornersNone is a bit inside the mask, so an explicit "none" is kept and only a
// value naming nothing turns into all corners.
ImDrawFlags RoundCorners(ImDrawFlags corners) {
  return (corners & ImDrawFlags_RoundCornersMask_) == 0 ? ImDrawFlags_RoundCornersAll : corners;
}

// A 100 x 40 box with rounding 30 and all corners round gets min(30, 49), then min(30, 19), so 19.
// With only the top corners round the height counts whole, the limit there is 39, and 30 stays. A
// box too small for any rounding goes negative here and ends as 0.
float ClampRounding(ImVec2 a, ImVec2 b, float rounding, ImDrawFlags corners) {
  corners = RoundCorners(corners);
  if (corners & ImDrawFlags_RoundCornersNone) return 0;
  const auto both = [corners](ImDrawFlags side) { return (corners & side) == side; };
  const float across = both(ImDrawFlags_RoundCornersTop) || both(ImDrawFlags_RoundCornersBottom) ? 0.5f : 1.0f;
  const float down = both(ImDrawFlags_RoundCornersLeft) || both(ImDrawFlags_RoundCornersRight) ? 0.5f : 1.0f;
  rounding = std::min(rounding, std::abs(b.x - a.x) * across - 1.0f);
  rounding = std::min(rounding, std::abs(b.y - a.y) * down - 1.0f);
  return rounding < 0.5f ? 0 : rounding;
}

// Needs the GL context current if Ready ever made anything; the checks cover a Ready that was not
// called or failed.
UiBoxes::~UiBoxes() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBoxes::Ready() {
  if (tried_) return program_ != 0;
  // Set before the build, so a shader that fails is not compiled and logged again on every call.
  tried_ = true;
  program_ = Link();
  if (!program_) return false;
  screenLocation_ = glGetUniformLocation(program_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto attribute = [](GLuint index, GLint size, GLenum type, std::size_t offset) {
    // Byte attributes are normalised, so the four bytes of an ImU32 reach the shader as 0 to 1;
    // floats pass unchanged.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, offsetof(Vertex, pos));
  attribute(1, 2, GL_FLOAT, offsetof(Vertex, local));
  attribute(2, 2, GL_FLOAT, offsetof(Vertex, half));
  attribute(3, 4, GL_FLOAT, offsetof(Vertex, radii));
  // Reads two floats from rimWidth on, so drop must stay right behind it in Vertex.
  attribute(4, 2, GL_FLOAT, offsetof(Vertex, rimWidth));
  attribute(5, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, fill));
  attribute(6, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, rim));
  attribute(7, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, shadow));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// Frees the runs that the last frame's callbacks point at, so that frame must have been rendered
// by now. An end of -1 matches no index count, which makes the first Add open a run.
void UiBoxes::Begin() {
  vertices_.clear();
  runs_.clear();
  runList_ = nullptr;
  runEnd_ = -1;
  uploaded_ = false;
}

// Boxes and callbacks add no indices to the list, so an unchanged index count means no ImGui shape
// came between two boxes and they can share a run.
void UiBoxes::Add(ImDrawList* list, const UiBox& box) {
  if (list != runList_ || list->IdxBuffer.Size != runEnd_) {
    // Something was drawn since the last box: a new run, drawn at this point of the list; then ImGui's
    // back end sets its own state again.
    runs_.push_back({this, static_cast<int>(vertices_.size()), 0});
    // The run is handed over by address while its count is still 0; later boxes raise the count in
    // place before the list is rendered.
    list->AddCallback(&UiBoxes::PaintRun, &runs_.back());
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    runList_ = list;
  }
  const float r = ClampRounding(box.a, box.b, box.rounding, box.corners);
  const auto at = [&](ImDrawFlags corner) { return (RoundCorners(box.corners) & corner) ? r : 0.0f; };
  // The order, clockwise from the top left, is the one in which RoundBox picks x, y, z and w.
  const float radii[4] = {at(ImDrawFlags_RoundCornersTopLeft), at(ImDrawFlags_RoundCornersTopRight),
                          at(ImDrawFlags_RoundCornersBottomRight), at(ImDrawFlags_RoundCornersBottomLeft)};
  // The shader measures from the box's centre, so each corner is stored both in window pixels and
  // relative to it.
  const ImVec2 c((box.a.x + box.b.x) / 2, (box.a.y + box.b.y) / 2);
  const ImVec2 half((box.b.x - box.a.x) / 2, (box.b.y - box.a.y) / 2);
  // The square reaches past the edge as far as a fringe, the rim's outer half and the shadow go.
  const float pad = 1 + box.rimWidth / 2;
  // A 100 x 40 box with a rim of 2 and a drop of 3 has a pad of 2 and spans -52 to 52 across and
  // -22 to 25 down. Only the bottom grows with the drop, as the shadow falls below.
  const float x0 = -half.x - pad, x1 = half.x + pad, y0 = -half.y - pad, y1 = half.y + pad + std::max(0.0f, box.drop);
  for (const ImVec2 corner :
       {ImVec2(x0, y0), ImVec2(x1, y0), ImVec2(x1, y1), ImVec2(x0, y0), ImVec2(x1, y1), ImVec2(x0, y1)}) {
    Vertex v{};
    v.pos[0] = c.x + corner.x;
    v.pos[1] = c.y + corner.y;
    v.local[0] = corner.x;
    v.local[1] = corner.y;
    v.half[0] = half.x;
    v.half[1] = half.y;
    std::copy(std::begin(radii), std::end(radii), v.radii);
    v.rimWidth = box.rimWidth;
    v.drop = box.drop;
    v.fill = box.fill;
    v.rim = box.rim;
    v.shadow = box.shadow;
    vertices_.push_back(v);
  }
  // Counts vertices, not boxes: two triangles of three each.
  runs_.back().count += 6;
  runEnd_ = list->IdxBuffer.Size;
}

void UiBoxes::PaintRun(const ImDrawList*, const ImDrawCmd* cmd) {
  const Run& run = *static_cast<const Run*>(cmd->UserCallbackData);
  run.boxes->Paint(run.first, run.count);
}

// Runs while ImGui's draw data is being rendered, since it takes the screen size from there. The
// state it changes is put back by the reset callback queued behind it.
void UiBoxes::Paint(int first, int count) {
  if (!program_ || count <= 0) return;
  glBindVertexArray(vao_);
  if (!uploaded_) {  // all of this frame's boxes at the first run
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    uploaded_ = true;
  }
  const ImDrawData* frame = ImGui::GetDrawData();
  glUseProgram(program_);
  glUniform2f(screenLocation_, frame->DisplaySize.x, frame->DisplaySize.y);
  glEnable(GL_BLEND);
  // The shader's colour is already multiplied by its alpha, so the source factor is one;
  // multiplying again would darken the soft edges.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The scissor rectangle left by an earlier draw command would cut the boxes, so the list's clip
  // rectangle does not apply to them.
  glDisable(GL_SCISSOR_TEST);
  glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace frontend
