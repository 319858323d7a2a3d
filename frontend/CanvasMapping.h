#pragma once
// Where the 1920x1080 reference canvas sits in a window: scaled evenly to fit, centred.
#include <algorithm>

#include "platform/Math.h"
#include "platform/ui/UI.h"

namespace frontend {

struct CanvasMapping {
  float scale = 1;
  engine::Vector2 offset{0, 0};  // window pixels of the canvas's top-left corner

  static CanvasMapping Fit(float windowWidth, float windowHeight) {
    CanvasMapping m;
    m.scale = std::max(1e-4f, std::min(windowWidth / engine::kCanvasWidth, windowHeight / engine::kCanvasHeight));
    m.offset = {(windowWidth - engine::kCanvasWidth * m.scale) / 2,
                (windowHeight - engine::kCanvasHeight * m.scale) / 2};
    return m;
  }
  engine::Vector2 ToWindow(engine::Vector2 canvas) const { return offset + canvas * scale; }
  engine::Vector2 ToCanvas(engine::Vector2 window) const { return (window - offset) / scale; }
};

}  // namespace frontend
