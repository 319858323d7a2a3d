/*
 * Paints one frame of the widget tree into an ImGui draw list. LoadFonts runs first, before the
 * font atlas is built; Draw then walks the graphics in order, maps each rectangle from canvas to
 * window pixels and hands it to the needle, skin, picture or text routine. Rounded shapes pass
 * through Box, which chooses between the shared UiBoxes and ImGui's own shapes. The focus ring and
 * the gamepad cursor come after the tree, so they lie over it. Text is stripped of tags, wrapped
 * to the widget's width and drawn with the nearest fitting baked font.
 */
#include "frontend/UiDrawer.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "frontend/UiBoxes.h"
#include "platform/Log.h"
#include "platform/ui/UI.h"

namespace frontend {

namespace {
constexpr float kPi = 3.14159265358979f;
// Must stay in ascending order: FontFor takes the first size that is big enough and falls back on
// the last.
constexpr float kBakedSizes[] = {18, 36, 72};
// Draw compares this name before it considers any texture, so a needle never reaches the texture
// lookup.
constexpr std::string_view kNeedlePicture = "ui/needle";

// Opacity is `alpha` alone; the colour's own `a` is not read. The clamp keeps a channel from
// spilling into its neighbour's byte, and rounding turns 0.5 into 128.
ImU32 Col(const engine::Color& c, float alpha) {
  const auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(q(c.r), q(c.g), q(c.b), q(alpha));
}

ImVec2 V(engine::Vector2 v) {
  return {v.x, v.y};
}

// A point on the rectangle's edge in the direction `angle` (radians, 0 = up, clockwise) from its centre.
engine::Vector2 EdgePoint(const engine::Rect& r, float angle) {
  // Walks from the centre along the unit vector d until the nearer pair of sides is reached. For a
  // 200 by 100 rectangle at 45 degrees, tx is 141.4 and ty 70.7, so the point is 50 right of and
  // 50 above the centre, on the top edge.
  const engine::Vector2 c = r.Center();
  const engine::Vector2 d(std::sin(angle), -std::cos(angle));
  const float hw = r.width / 2, hh = r.height / 2;
  // A direction almost parallel to a pair of sides never meets them; FLT_MAX lets the other pair
  // win and avoids dividing by zero. Both cannot happen at once, as d has length 1.
  const float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : FLT_MAX;
  const float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : FLT_MAX;
  return c + d * std::min(tx, ty);
}

// The look of a widget's own picture: only the graphic on the widget's object changes (its label
// and what lies inside it stay as they are).
WidgetLook LookOf(const engine::Graphic& g, const engine::Selectable* hovered) {
  const auto* s = g.gameObject().GetComponent<engine::Selectable>();
  // A disabled widget shows no reaction, even while the pointer is on it.
  if (!s || !s->IsInteractable()) return WidgetLook::Normal;
  // Tested before hovering, because a held widget usually has the pointer on it too.
  if (s->isPressed()) return WidgetLook::Pressed;
  return s == hovered ? WidgetLook::Hovered : WidgetLook::Normal;
}

// Full-screen backgrounds and dimmers stay square.
bool CoversCanvas(const engine::Rect& r) {
  // In canvas units, before mapping to the window, so the answer does not depend on the window's
  // size. Only the size is tested, not the position.
  return r.width >= 1900 && r.height >= 1060;
}

// Hovering moves each channel a quarter of the way to 1 (0.4 becomes 0.55), and pressing scales it
// down (0.4 becomes 0.24). Alpha is kept.
engine::Color TintFor(WidgetLook look, engine::Color c) {
  switch (look) {
    case WidgetLook::Hovered:
      return {c.r + (1 - c.r) * 0.25f, c.g + (1 - c.g) * 0.25f, c.b + (1 - c.b) * 0.25f, c.a};
    case WidgetLook::Pressed:
      return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a};
    case WidgetLook::Normal:
      break;
  }
  return c;
}

// The vector icon of a button: a driving button's by the operation its press runs, the pause
// button's (the level run's and the horse ride's) by its click.
enum class Icon { None, Left, Right, Gas, Brake, Flame, Pause };

// Clicks are searched before presses, so a pause binding wins over a driving one; among presses
// the first match decides. Draw also uses the result to leave out the button's text.
Icon IconOf(const engine::Button& button) {
  for (const engine::Binding& b : button.onClick)
    if (b.operation == "OnPress_Pause" || b.operation == "onpause_Button") return Icon::Pause;
  for (const engine::Binding& b : button.onDown) {
    if (b.operation == "OnPress_LeftSteer") return Icon::Left;
    if (b.operation == "OnPress_RightSteer") return Icon::Right;
    if (b.operation == "OnPress_Gas") return Icon::Gas;
    if (b.operation == "OnPress_Brake") return Icon::Brake;
    if (b.operation == "OnPress_NOS") return Icon::Flame;
  }
  return Icon::None;
}

// Draws an icon in the square of side `s` round `c`, in white; its rounded bars through `box`.
void DrawIcon(ImDrawList* list, Icon icon, ImVec2 c, float s, float alpha,
              const std::function<void(const UiBox&)>& box) {
  const auto bar = [&](ImVec2 a, ImVec2 b, ImU32 col, float rounding) {
    UiBox shape;
    shape.a = a;
    shape.b = b;
    shape.rounding = rounding;
    shape.fill = col;
    box(shape);
  };
  const ImU32 white = IM_COL32(255, 255, 255, static_cast<int>(235 * alpha));
  const ImU32 shade = IM_COL32(0, 0, 0, static_cast<int>(70 * alpha));
  // Icon coordinates are fractions of the side measured from the centre, with y growing downwards:
  // (0.5, 0.5) is the lower right corner.
  const auto at = [&](float x, float y) { return ImVec2(c.x + x * s, c.y + y * s); };
  switch (icon) {
    case Icon::Left:
    case Icon::Right: {
      const float d = icon == Icon::Left ? -1.0f : 1.0f;
      // A bold arrow: shaft and head, with a soft shadow under it.
      for (int pass = 0; pass < 2; ++pass) {
        // The first pass is shifted right and down by 3% of the side and lies under the white one.
        const float o = pass == 0 ? 0.03f : 0;
        const ImU32 col = pass == 0 ? shade : white;
        // The corners are spelled out for each direction because a box needs its left edge first;
        // multiplying by d would swap them. The shaft runs 0.06 past the base of the head, so no
        // gap shows between them.
        bar(at(d < 0 ? -0.02f + o : -0.3f + o, -0.1f + o), at(d < 0 ? 0.3f + o : 0.02f + o, 0.1f + o), col, s * 0.03f);
        list->AddTriangleFilled(at(d * 0.34f + o, o), at(-d * 0.04f + o, -0.27f + o), at(-d * 0.04f + o, 0.27f + o),
                                col);
      }
      break;
    }
    case Icon::Gas:
    case Icon::Brake: {
      // A pedal: a tilted plate on a stem; the brake's plate is wider and lower.
      const bool gas = icon == Icon::Gas;
      const float w = gas ? 0.13f : 0.2f, top = gas ? -0.3f : -0.18f;
      bar(at(-w, top), at(w, 0.2f), white, s * 0.06f);
      for (int i = 0; i < 3; ++i) {
        // Grooves are spaced from the plate's top, which keeps them on both plates: -0.2, -0.1 and
        // 0 for gas, -0.08, 0.02 and 0.12 for the brake, all above the bottom at 0.2.
        const float y = top + 0.1f + static_cast<float>(i) * 0.1f;
        list->AddLine(at(-w + 0.05f, y), at(w - 0.05f, y), shade, s * 0.025f);
      }
      list->AddRectFilled(at(-0.03f, 0.2f), at(0.03f, 0.32f), white);
      bar(at(-0.16f, 0.3f), at(0.16f, 0.35f), white, s * 0.02f);
      break;
    }
    case Icon::Flame: {
      // Outer flame, inner core: two teardrops built from a circle and a point.
      const ImU32 outer = IM_COL32(255, 200, 60, static_cast<int>(245 * alpha));
      list->AddCircleFilled(at(0, 0.1f), s * 0.2f, outer, 24);
      // At y = 0.04 the circle is about 0.19 wide on either side, so the triangle's base ends on
      // its outline and the two join without a step. The inner core is fitted in nearly the same
      // way.
      list->AddTriangleFilled(at(-0.19f, 0.04f), at(0.19f, 0.04f), at(0.04f, -0.36f), outer);
      list->AddCircleFilled(at(0, 0.15f), s * 0.11f, white, 20);
      list->AddTriangleFilled(at(-0.1f, 0.12f), at(0.1f, 0.12f), at(-0.02f, -0.12f), white);
      break;
    }
    case Icon::Pause:
      // Two upright bars.
      for (const float x : {-0.13f, 0.05f}) bar(at(x, -0.2f), at(x + 0.08f, 0.2f), white, s * 0.02f);
      break;
    case Icon::None:
      break;
  }
}

// A dial's needle: a tapered pointer across the dial's rim, clear of the read-out in its middle, at the
// angle of its fill over the dial's sweep (0 at the lower left, 1 at the lower right, clockwise over the top).
void DrawNeedle(ImDrawList* list, const engine::Image& img, engine::Vector2 a, engine::Vector2 b, float alpha) {
  // A picture that is not of the Filled type leaves the needle at the start of its sweep.
  const float fill = img.type == engine::Image::Type::Filled ? static_cast<float>(img.fillAmount) : 0;
  // Fill 0 gives -135 degrees, 0.5 gives 0 (straight up) and 1 gives 135.
  const float angle = (-135 + 270 * fill) * kPi / 180;
  const ImVec2 c((a.x + b.x) / 2, (a.y + b.y) / 2);
  const float size = std::min(b.x - a.x, b.y - a.y);
  const ImVec2 along(std::sin(angle), -std::cos(angle)), across(-along.y, along.x);
  const auto at = [&](float forward, float side) {
    return ImVec2(c.x + (along.x * forward + across.x * side) * size,
                  c.y + (along.y * forward + across.y * side) * size);
  };
  // On a dial 200 pixels across, the tip is 90 pixels from the centre and the base 40, with a base
  // 14 pixels wide.
  list->AddTriangleFilled(at(0.45f, 0), at(0.2f, 0.035f), at(0.2f, -0.035f), Col(img.color, alpha));
}

// Matching is exact and case-sensitive; only the two opening tags with a value accept anything
// after the equals sign.
bool IsTagName(std::string_view tag) {
  for (std::string_view t : {"b", "/b", "i", "/i", "/color", "/size"})
    if (tag == t) return true;
  return tag.starts_with("color=") || tag.starts_with("size=");
}
}  // namespace

// Tags are dropped one by one without checking that they pair up. A '<' that starts no known tag
// is kept and the scan moves on by one character, so "<<b>x" gives "<x".
std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos && IsTagName(text.substr(i + 1, close - i - 1))) {
        // The loop's own increment then steps past the '>'.
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Greedy wrapping: words join the line while it still fits. With 10 units a character and a width
// of 50, "aa bb cc" becomes "aa bb" and "cc", since exactly 50 still fits. There is at least one
// line in the result, even for empty text, and DrawText relies on that. A width of 0 or less turns
// wrapping off.
std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The `<=` lets empty text, or text ending in a newline, yield a last empty line: "a\n" gives
  // "a" and "".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string para = text.substr(start, end - start);
    std::string line;
    std::size_t i = 0;
    while (i <= para.size()) {
      std::size_t sp = para.find(' ', i);
      if (sp == std::string::npos) sp = para.size();
      const std::string word = para.substr(i, sp - i);
      // Repeated spaces inside a line survive as empty words, while spaces at the start of a line
      // vanish because an empty line takes the next word without a separator.
      const std::string candidate = line.empty() ? word : line + " " + word;
      // The check for an empty line keeps an overlong word whole and prevents a blank line before
      // it.
      if (!line.empty() && maxWidth > 0 && measure(candidate) > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = sp + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

UiDrawer::UiDrawer(TextureLookup lookup) : lookup_(std::move(lookup)), boxes_(std::make_unique<UiBoxes>()) {}

// Defined here because the unique_ptr needs the complete UiBoxes type to delete it, and the header
// only declares it.
UiDrawer::~UiDrawer() = default;

void UiDrawer::LoadFonts(const std::string& fontDir) {
  ImGuiIO& io = ImGui::GetIO();
  const std::string regular = fontDir + "/DejaVuSans.ttf", bold = fontDir + "/DejaVuSans-Bold.ttf";
  const bool haveRegular = std::filesystem::exists(regular), haveBold = std::filesystem::exists(bold);
  if (!haveRegular)
    engine::Log::Warning(fmt::format("ui: {} is missing (Debian: fonts-dejavu-core); using a plain font", regular));
  // The entries only borrow fonts owned by ImGui's atlas, so clearing them frees nothing there.
  fonts_.clear();
  for (float size : kBakedSizes) {
    ImFontConfig config;
    // The largest size gets no horizontal oversampling, which would double its glyphs' width in
    // the atlas.
    config.OversampleH = size > 40 ? 1 : 2;
    config.OversampleV = 1;
    Baked b{size, nullptr, nullptr};
    if (haveRegular) b.regular = io.Fonts->AddFontFromFileTTF(regular.c_str(), size, &config);
    if (haveBold) b.bold = io.Fonts->AddFontFromFileTTF(bold.c_str(), size, &config);
    // Also catches a file that exists but fails to load, where the asserts of ImGui do not stop
    // the program first.
    if (!b.regular) {
      ImFontConfig plain;
      plain.SizePixels = size;
      b.regular = io.Fonts->AddFontDefault(&plain);
    }
    // Comes after the regular font has its fallback, so neither pointer is left null when the bold
    // file is missing.
    if (!b.bold) b.bold = b.regular;
    fonts_.push_back(b);
  }
}

// A request for 30 pixels picks the 36 font and draws it at 30; 100 pixels enlarges the 72 font.
// Before LoadFonts has run, ImGui's current font serves and `bold` has no effect.
ImFont* UiDrawer::FontFor(float pixels, bool bold, float* drawSize) const {
  *drawSize = pixels;
  if (fonts_.empty()) return ImGui::GetFont();
  // The smallest baked size at least as big: drawn a little smaller, it stays sharp.
  const Baked* pick = &fonts_.back();
  for (const Baked& b : fonts_)
    if (b.size >= pixels) {
      pick = &b;
      break;
    }
  return bold ? pick->bold : pick->regular;
}

// Looks up through the parents, so a label or picture inside a driving button is hidden along with
// it.
bool UiDrawer::IsDrivingButton(const engine::Graphic& g) const {
  const auto* button = g.GetComponentInParent<engine::Button>();
  if (!button) return false;
  for (const engine::Binding& b : button->onDown)
    if (std::find(drivingOperations_.begin(), drivingOperations_.end(), b.operation) != drivingOperations_.end())
      return true;
  return false;
}

void UiDrawer::Box(ImDrawList* list, const UiBox& box) {
  // A square face has no fringe in ImGui (its edge falls on whole pixels): ImGui draws it as it is.
  const bool squareFace =
      (box.fill >> IM_COL32_A_SHIFT) != 0 && ClampRounding(box.a, box.b, box.rounding, box.corners) == 0;
  // A square box with a transparent fill, such as a bare rim, still goes to UiBoxes.
  if (boxes_->Ready() && !squareFace) {
    boxes_->Add(list, box);
    return;
  }
  // Shadow, fill and rim are laid down in this order so that each covers the one before; a part
  // whose alpha byte is 0 is skipped.
  if (box.shadow >> IM_COL32_A_SHIFT)
    list->AddRectFilled(ImVec2(box.a.x, box.a.y + box.drop), ImVec2(box.b.x, box.b.y + box.drop), box.shadow,
                        box.rounding, box.corners);
  if (box.fill >> IM_COL32_A_SHIFT) list->AddRectFilled(box.a, box.b, box.fill, box.rounding, box.corners);
  if (box.rim >> IM_COL32_A_SHIFT) list->AddRect(box.a, box.b, box.rim, box.rounding, box.corners, box.rimWidth);
}

void UiDrawer::Draw(ImDrawList* list, const CanvasMapping& map, double time, const InputView& input) {
  boxes_->Begin();
  const auto box = [this, list](const UiBox& b) { Box(list, b); };
  const engine::InputField* focused = engine::UI::FocusedInputField();
  // One ray cast serves the whole pass. Without a pointer the result is null, which LookOf never
  // matches to a widget.
  const engine::Selectable* hovered = input.pointer ? engine::UI::Raycast(*input.pointer).handler : nullptr;
  for (const engine::Graphic* g : engine::UI::DrawList()) {
    const engine::Rect r = g->WorldRect();
    const float alpha = g->EffectiveAlpha();
    // Besides saving work, this keeps empty rectangles away from the routines below that divide by
    // width or height.
    if (alpha <= 0 || r.width <= 0 || r.height <= 0) continue;
    if (!input.drivingButtons && IsDrivingButton(*g)) continue;
    const engine::Vector2 p0 = map.ToWindow({r.x, r.y}), p1 = map.ToWindow({r.xMax(), r.yMax()});
    if (const auto* img = dynamic_cast<const engine::Image*>(g)) {
      const WidgetLook look = LookOf(*g, hovered);
      const auto* button = g->gameObject().GetComponent<engine::Button>();
      const bool driving = button && IsDrivingButton(*g);
      const Icon icon = button ? IconOf(*button) : Icon::None;
      // Plain buttons and panels get the skin: rounded, lit from above; pictures are drawn as they are.
      const bool skinned = img->sprite.empty() && img->type != engine::Image::Type::Filled && !CoversCanvas(r);
      // A driving button is rounded by half its shorter side, so a square one becomes a circle. At
      // scale 1, a plain button 60 pixels high gets 18 and one 100 high is capped at 26; a panel
      // 100 high gets 12. Pictures get 0, which also makes their hover rim square.
      const float radius =
          !skinned  ? 0
          : driving ? std::min(p1.x - p0.x, p1.y - p0.y) / 2
                    : std::min((button ? 0.3f : 0.12f) * (p1.y - p0.y), (button ? 26.0f : 22.0f) * map.scale);
      if (img->sprite == kNeedlePicture)
        DrawNeedle(list, *img, p0, p1, alpha);
      else if (skinned)
        DrawSkinned(list, *img, p0, p1, alpha, look, radius, button != nullptr, map.scale);
      else
        DrawImage(list, *img, p0, p1, alpha, look);
      if (icon != Icon::None)
        DrawIcon(list, icon, ImVec2((p0.x + p1.x) / 2, (p0.y + p1.y) / 2), std::min(p1.x - p0.x, p1.y - p0.y), alpha,
                 box);
      if (look != WidgetLook::Normal) {
        // A rim as well: a white picture cannot get lighter.
        const bool pressed = look == WidgetLook::Pressed;
        UiBox rim;
        rim.a = V(p0);
        rim.b = V(p1);
        rim.rounding = radius;
        rim.rim = pressed ? IM_COL32(242, 166, 26, 255) : IM_COL32(255, 255, 255, 200);
        // The lower bound keeps the rim visible in small windows: at scale 0.25 both looks come
        // out 1.5 pixels wide.
        rim.rimWidth = std::max(1.5f, (pressed ? 6 : 4) * map.scale);
        Box(list, rim);
      }
    } else if (const auto* txt = dynamic_cast<const engine::Text*>(g)) {
      // A button with an icon shows the icon, not its word.
      const auto* button = txt->gameObject().GetComponentInParent<engine::Button>();
      if (button && IconOf(*button) != Icon::None) continue;
      // The caret shows during the first half of each whole unit of `time`, which makes it blink.
      const bool caret = focused && focused->textComponent.get() == txt && std::fmod(time, 1.0) < 0.5;
      DrawText(list, *txt, p0, p1, alpha, map, caret);
    }
  }
  // The keyboard focus: a ring round the focused widget while nothing covers it.
  if (const engine::Selectable* focus = engine::UI::KeyboardFocus();
      focus && focus->IsInteractable() && engine::UI::IsUncovered(*focus)) {
    if (const auto* rt = focus->GetComponent<engine::RectTransform>()) {
      const engine::Rect r = rt->WorldRect();
      const float pad = 6;
      UiBox ring;
      // The padding is added in canvas units before mapping, so the ring's distance follows the
      // canvas scale.
      ring.a = V(map.ToWindow({r.x - pad, r.y - pad}));
      ring.b = V(map.ToWindow({r.xMax() + pad, r.yMax() + pad}));
      ring.rounding = 4 * map.scale;
      ring.rim = IM_COL32(255, 210, 60, 255);
      ring.rimWidth = std::max(2.0f, 5 * map.scale);
      Box(list, ring);
    }
  }
  if (input.cursor) {
    const engine::Vector2 c = map.ToWindow(*input.cursor);
    const float rad = std::max(6.0f, 18 * map.scale);
    list->AddCircleFilled(V(c), rad * 0.35f, IM_COL32(255, 255, 255, 230));
    list->AddCircle(V(c), rad, IM_COL32(255, 255, 255, 230), 24, std::max(2.0f, 4 * map.scale));
    // A dark outline just outside the white ring keeps the cursor visible over light pictures.
    list->AddCircle(V(c), rad + 2, IM_COL32(0, 0, 0, 160), 24, 1.5f);
  }
}

// A plain panel or button in the game's skin: a soft drop shadow, the rounded face, a darker lip along
// the bottom and a thin light rim, so flat colours read as pressable shapes.
void UiDrawer::DrawSkinned(ImDrawList* list, const engine::Image& img, engine::Vector2 a, engine::Vector2 b,
                           float alpha, WidgetLook look, float radius, bool button, float scale) {
  const engine::Color c = TintFor(look, img.color);
  const float a0 = alpha * c.a;
  UiBox face;
  face.a = V(a);
  face.b = V(b);
  face.rounding = radius;
  face.fill = Col(c, alpha);
  // A pressed button loses its shadow, and below its lip as well, which makes it look pushed in.
  if (button && look != WidgetLook::Pressed) {
    face.shadow = Col({0, 0, 0, 1}, 0.28f * a0);
    face.drop = std::max(2.0f, 6 * scale);
  }
  // Copies the face's shape, then clears fill and shadow so that only the outline remains to be
  // drawn over the lip.
  UiBox rim = face;
  rim.fill = rim.shadow = 0;
  rim.rim = Col({1, 1, 1, 1}, (button ? 0.35f : 0.12f) * a0);
  rim.rimWidth = std::max(1.0f, 2 * scale);
  // True when the corners use up the whole height, give or take half a pixel. Such a face has no
  // straight bottom edge for a lip to sit on.
  const bool round = radius >= (b.y - a.y) / 2 - 0.5f;
  if (button && look != WidgetLook::Pressed && !round) {
    // A darker lip along the bottom: the face stands up from the screen until it is pushed in.
    Box(list, face);
    const engine::Color lip{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1};
    UiBox edge;
    // The lip is at most 15% of the height: at scale 1 a button 100 pixels high gets 10, one 40
    // high gets 6.
    edge.a = ImVec2(a.x, b.y - std::min(8 * scale + 2, (b.y - a.y) * 0.15f));
    edge.b = V(b);
    edge.rounding = radius;
    edge.corners = ImDrawFlags_RoundCornersBottom;
    edge.fill = Col(lip, a0);
    Box(list, edge);
    // Drawn last, since the lip would otherwise cover the lower part of the rim.
    Box(list, rim);
    return;
  }
  // Shadow, face and rim in one box.
  face.rim = rim.rim;
  face.rimWidth = rim.rimWidth;
  Box(list, face);
}

void UiDrawer::DrawImage(ImDrawList* list, const engine::Image& img, engine::Vector2 a, engine::Vector2 b, float alpha,
                         WidgetLook look) const {
  // Untextured vertices must point at the atlas's white pixel, because the font texture is
  // multiplied into their colour.
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  float aspect = 1;
  const unsigned tex = img.sprite.empty() ? 0 : lookup_(img.sprite, &aspect);
  const ImU32 col = Col(TintFor(look, img.color), alpha);
  // Shrinks the rectangle round its centre to the picture's proportions. A square picture in 200
  // by 100 becomes 100 wide and moves 50 to the right.
  if (tex && img.preserveAspect && aspect > 0) {
    const float w = b.x - a.x, h = b.y - a.y;
    if (w / h > aspect) {
      const float nw = h * aspect;
      a.x += (w - nw) / 2;
      b.x = a.x + nw;
    } else {
      const float nh = w / aspect;
      a.y += (h - nh) / 2;
      b.y = a.y + nh;
    }
  }
  // Textures are stored bottom row first: v runs up.
  const auto uvAt = [&](engine::Vector2 p) {
    return ImVec2((p.x - a.x) / std::max(1e-4f, b.x - a.x), 1 - (p.y - a.y) / std::max(1e-4f, b.y - a.y));
  };
  const float fill = img.fillAmount;
  const bool filled = img.type == engine::Image::Type::Filled;
  if (filled && fill <= 0) return;
  if (filled && img.fillMethod == engine::Image::FillMethod::Radial360 && fill < 1) {
    // A pie from the top, clockwise, clipped to the rectangle.
    const engine::Rect box{a.x, a.y, b.x - a.x, b.y - a.y};
    std::vector<float> angles;
    const float end = 2 * kPi * fill;
    // One edge point every 5 degrees; the corners and the exact end angle are added separately.
    for (float t = 0; t < end; t += kPi / 36) angles.push_back(t);
    // Without the corners, a triangle spanning one would cut it off in a straight line.
    for (engine::Vector2 corner :
         {engine::Vector2(b.x, a.y), engine::Vector2(b.x, b.y), engine::Vector2(a.x, b.y), engine::Vector2(a.x, a.y)}) {
      const engine::Vector2 d = corner - box.Center();
      // Same convention as EdgePoint: 0 is up and angles grow clockwise. atan2 gives negative
      // values for the left half, so a square's top left corner turns from -45 into 315 degrees.
      float ang = std::atan2(d.x, -d.y);
      if (ang < 0) ang += 2 * kPi;
      if (ang < end) angles.push_back(ang);
    }
    angles.push_back(end);
    std::sort(angles.begin(), angles.end());
    // Must precede PrimReserve, since the reserved triangles join the draw command of the texture
    // current at that moment.
    if (tex) list->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)));
    const int tris = static_cast<int>(angles.size()) - 1;
    // The reservation has to match what is written: each PrimVtx adds one vertex and one index,
    // three per triangle.
    list->PrimReserve(tris * 3, tris * 3);
    const engine::Vector2 c = box.Center();
    for (int i = 0; i < tris; ++i) {
      const engine::Vector2 e0 = EdgePoint(box, angles[static_cast<std::size_t>(i)]);
      const engine::Vector2 e1 = EdgePoint(box, angles[static_cast<std::size_t>(i) + 1]);
      for (engine::Vector2 p : {c, e0, e1}) list->PrimVtx(V(p), tex ? uvAt(p) : white, col);
    }
    if (tex) list->PopTextureID();
    return;
  }
  // A partial fill moves one edge only: 0.25 of a picture 200 wide shows its left 50 pixels. Fill
  // methods other than Vertical end up here as left to right.
  engine::Vector2 fa = a, fb = b;
  if (filled && fill < 1) {
    if (img.fillMethod == engine::Image::FillMethod::Vertical)
      fa.y = b.y - (b.y - a.y) * fill;  // from the bottom up
    else
      fb.x = a.x + (b.x - a.x) * fill;  // from the left
  }
  if (tex)
    list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), V(fa), V(fb), uvAt(fa), uvAt(fb),
                   col);
  else
    list->AddRectFilled(V(fa), V(fb), col);
}

void UiDrawer::DrawText(ImDrawList* list, const engine::Text& txt, engine::Vector2 p0, engine::Vector2 p1, float alpha,
                        const CanvasMapping& map, bool caret) const {
  const std::string shown = StripRichText(txt.text);
  // An empty field with the focus carries on, so that its caret still appears.
  if (shown.empty() && !caret) return;
  float size = 0;
  ImFont* font = FontFor(static_cast<float>(txt.fontSize) * map.scale, txt.bold, &size);
  const auto measure = [&](std::string_view s) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
  };
  // Width and measure are both in window pixels, as the font size has already been scaled.
  std::vector<std::string> lines = WrapText(shown, p1.x - p0.x, measure);
  // Added after wrapping so that blinking cannot push a word to the next line.
  if (caret) lines.back() += "|";
  const float lineHeight = size * 1.1f;
  // Centres the block of lines, then each glyph row within its line. For a box from 0 to 100, size
  // 20 and two lines of 22, the first starts at 50 - 22 + 1 = 29.
  float y = (p0.y + p1.y) / 2 - lineHeight * static_cast<float>(lines.size()) / 2 + (lineHeight - size) / 2;
  const ImU32 col = Col(txt.color, alpha);
  for (const std::string& line : lines) {
    const float w = measure(line);
    float x = p0.x;
    if (txt.align == engine::Text::Align::Center) x = (p0.x + p1.x - w) / 2;
    if (txt.align == engine::Text::Align::Right) x = p1.x - w;
    // Whole-pixel positions keep the glyphs from blurring.
    list->AddText(font, size, ImVec2(std::round(x), std::round(y)), col, line.c_str(), line.c_str() + line.size());
    y += lineHeight;
  }
}

}  // namespace frontend
