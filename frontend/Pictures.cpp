/*
 * Supplies RGBA pictures by name, from image files or by painting JSON recipes. For a recipe,
 * DrawRecipe checks the size and hands each layer to DrawLayer, which reads values through a
 * Reader and paints shapes on a Canvas; the first fault stops the drawing and no picture is
 * returned. Image bytes go to libjpeg or stb_image according to their first bytes, with the
 * claimed size checked before pixels are allocated. PictureLibrary reads recipes when built, but
 * loads or draws a picture on its first Find and caches the outcome, failures included.
 */
#include "frontend/Pictures.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

// jpeglib.h needs FILE and does not include <cstdio> itself.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace frontend {

namespace {
using json = nlohmann::json;

constexpr float kPi = 3.14159265358979f;
// Limits a recipe's sides; 2048 * 2048 pixels still fit the int product in Canvas.
constexpr int kMaxSide = 2048;

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

// A shape in pixel units: its bounding box and an inside test.
struct Shape {
  float x0, y0, x1, y1;
  std::function<bool(float, float)> inside;
};

// Holds float colours with alpha not multiplied in. Layers blend in the order they are drawn, and
// rounding to bytes happens once, in Finish, so it does not add up over many layers.
class Canvas {
 public:
  // Starts fully transparent: a recipe without a fill is a shape on nothing.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}

  // Tests a 4 x 4 grid of points in each pixel, at offsets 0.125, 0.375, 0.625 and 0.875, to
  // smooth edges: 8 hits give half coverage. Pixels outside the shape's box are not tested, so a
  // box that is too small cuts the shape off.
  void Draw(const Shape& s, Rgba c) {
    const int xa = std::max(0, static_cast<int>(std::floor(s.x0))),
              xb = std::min(w_, static_cast<int>(std::ceil(s.x1)));
    const int ya = std::max(0, static_cast<int>(std::floor(s.y0))),
              yb = std::min(h_, static_cast<int>(std::ceil(s.y1)));
    for (int y = ya; y < yb; ++y)
      for (int x = xa; x < xb; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += s.inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                             static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
        if (hits) Blend(x, y, c, static_cast<float>(hits) / 16);
      }
  }
  // Blends at full coverage rather than overwriting, so a translucent colour still shows what lies
  // below.
  void Set(int x, int y, Rgba c) { Blend(x, y, c, 1); }
  int width() const { return w_; }
  int height() const { return h_; }

  Picture Finish() const {
    Picture p;
    p.width = w_;
    p.height = h_;
    p.rgba.reserve(px_.size() * 4);
    // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128.
    const auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const Rgba& c : px_) p.rgba.insert(p.rgba.end(), {q(c.r), q(c.g), q(c.b), q(c.a)});
    return p;
  }

 private:
  // Puts c over the pixel. White at alpha 0.5 over opaque black gives outA = 0.5 + 1 * 0.5 = 1 and
  // a grey of 0.5. x and y must lie on the canvas.
  void Blend(int x, int y, Rgba c, float coverage) {
    Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
    const float a = c.a * coverage;
    const float outA = a + d.a * (1 - a);
    // Nothing visible is left, and the divisions below would be by zero.
    if (outA <= 0) {
      d = {0, 0, 0, 0};
      return;
    }
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }
  int w_, h_;
  std::vector<Rgba> px_ = {};
};

// Reads recipe values, keeping the first fault with where it happened.
class Reader {
 public:
  std::string error;
  bool ok() const { return error.empty(); }
  void Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
  }

  // "#FF800080" gives 1, 0.502, 0, 0.502. A fault is recorded and opaque white returned, so
  // callers need no check of their own before they draw.
  Rgba Colour(const json& v, const std::string& where) {
    Rgba c;
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      unsigned r = 0, g = 0, b = 0, a = 255;
      // The digits are checked here because std::stoul throws on text that is not a number.
      const bool good =
          (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
      if (!good) {
        Fail(where, "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
        return c;
      }
      r = static_cast<unsigned>(std::stoul(s.substr(1, 2), nullptr, 16));
      g = static_cast<unsigned>(std::stoul(s.substr(3, 2), nullptr, 16));
      b = static_cast<unsigned>(std::stoul(s.substr(5, 2), nullptr, 16));
      if (s.size() == 9) a = static_cast<unsigned>(std::stoul(s.substr(7, 2), nullptr, 16));
      return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
              static_cast<float>(a) / 255};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      float f[4] = {1, 1, 1, 1};
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1) {
          Fail(where + "/" + std::to_string(i), "expected a number from 0 to 1");
          return c;
        }
        f[i] = v[i].get<float>();
      }
      return {f[0], f[1], f[2], f[3]};
    }
    Fail(where, "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
    return c;
  }
  Rgba ColourField(const json& layer, const char* key, const std::string& where) {
    if (!layer.contains(key)) {
      Fail(where + "/" + key, "missing");
      return {};
    }
    return Colour(layer[key], where + "/" + key);
  }
  // Exactly `count` numbers, or (with `points`) at least `count` of them in x, y pairs.
  std::vector<float> Numbers(const json& v, std::size_t count, const std::string& where, bool points = false) {
    // With points and a count of 6, lists of 6, 8 or 10 numbers pass, but 7 does not, since a
    // point would lack its y.
    const bool sized = v.is_array() && (points ? v.size() >= count && v.size() % 2 == 0 : v.size() == count);
    if (!sized) {
      Fail(where, points ? fmt::format("expected a list of at least {} points as x, y pairs", count / 2)
                         : fmt::format("expected a list of {} numbers", count));
      // Zeros of the expected length let callers index the result even after a fault.
      return std::vector<float>(count, 0.0f);
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The bound also keeps pixel coordinates small: 100 * 2048 = 204800 converts to int without
      // overflow in Canvas::Draw.
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::abs(v[i].get<double>()) > 100) {
        Fail(where + "/" + std::to_string(i), "expected a number from -100 to 100");
        return std::vector<float>(v.size(), 0.0f);
      }
      out.push_back(v[i].get<float>());
    }
    return out;
  }
  // An absent key is no fault and gives the fallback; both ends of the range are allowed. Callers
  // that need a whole number cast the result, so 3.7 becomes 3.
  float Number(const json& layer, const char* key, float fallback, float lo, float hi, const std::string& where) {
    if (!layer.contains(key)) return fallback;
    const json& v = layer[key];
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
      Fail(where + "/" + key, fmt::format("expected a number from {} to {}", lo, hi));
      return fallback;
    }
    return v.get<float>();
  }
};

// Counts the edges crossed by a ray towards +x: an odd number means inside. Where a polygon
// overlaps itself twice, that area is therefore a hole.
bool InPolygon(const std::vector<glm::vec2>& pts, float x, float y) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const glm::vec2 a = pts[i], b = pts[j];
    // The first test is true only when the edge's ends lie on different sides of y, so b.y - a.y
    // is not zero in the division. A vertex exactly at y counts as not above, so two edges meeting
    // there are not miscounted.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Shape PolygonShape(std::vector<glm::vec2> pts) {
  // The box starts inside out, so the first point sets all four sides.
  Shape s{1e9f, 1e9f, -1e9f, -1e9f, nullptr};
  for (auto p : pts) {
    s.x0 = std::min(s.x0, p.x);
    s.y0 = std::min(s.y0, p.y);
    s.x1 = std::max(s.x1, p.x);
    s.y1 = std::max(s.y1, p.y);
  }
  // The points move into the closure only after the loop above has measured them.
  s.inside = [pts = std::move(pts)](float x, float y) { return InPolygon(pts, x, y); };
  return s;
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. With no turn
// the first is at -90 degrees, which is (cx, cy - r): straight up, since y grows downwards.
Shape StarShape(float cx, float cy, float r, float turnDeg) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a = (turnDeg - 90 + 36.0f * static_cast<float>(i)) * kPi / 180;
    const float rr = i % 2 == 0 ? r : r * 0.382f;
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return PolygonShape(std::move(pts));
}

Shape RectShape(float x0, float y0, float x1, float y1, float radius) {
  // A recipe may give the corners in either order.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Keeps opposite corners from overlapping: a 10 x 4 box asked for radius 5 gets 2.
  radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  return {x0, y0, x1, y1, [=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            if (radius <= 0) return true;
            // How far the point lies beyond the box shrunk by the radius; both parts are above 0
            // only near a corner. With a corner at 0, 0 and radius 2, point (1, 1) gives 1 + 1 = 2
            // <= 4 and is inside, while (0.5, 0.5) gives 4.5 and is outside.
            const float qx = std::max({x0 + radius - x, x - (x1 - radius), 0.0f});
            const float qy = std::max({y0 + radius - y, y - (y1 - radius), 0.0f});
            return qx * qx + qy * qy <= radius * radius;
          }};
}

// Value noise that tiles: the lattice wraps at `cells`, so a repeated texture shows no seam.
float Lattice(int x, int y, int cells, int seed) {
  // The remainder of a negative number is negative in C++, hence the second step: with 8 cells, -1
  // becomes 7 and 8 becomes 0.
  x = ((x % cells) + cells) % cells;
  y = ((y % cells) + cells) % cells;
  // Unsigned arithmetic, because the products overflow and must wrap. The same point, cell count
  // and seed always give the same value, from 0 to 1.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

float TiledNoise(float u, float v, int cells, int seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  // Flattens the blend at both ends (0.25 becomes 0.156), so no creases show along the lattice
  // lines.
  const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
  // The four lattice values around the point, blended along x and then along y. At the right edge
  // x0 + 1 equals cells, which Lattice wraps to column 0.
  const float a = Lattice(x0, y0, cells, seed), b = Lattice(x0 + 1, y0, cells, seed);
  const float c = Lattice(x0, y0 + 1, cells, seed), d = Lattice(x0 + 1, y0 + 1, cells, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// The first key found in this chain decides the kind of layer, so the order matters: "stripes"
// comes before "rect" because a stripes layer uses "rect" for its area. Positions are fractions of
// the width and height, while radii and line widths are fractions of the height alone, so discs
// stay round on a wide canvas. A fault may leave a layer half drawn; DrawRecipe then discards the
// canvas.
void DrawLayer(Canvas& cv, const json& layer, const std::string& where, Reader& rd) {
  const float W = static_cast<float>(cv.width()), H = static_cast<float>(cv.height());
  if (!layer.is_object()) return rd.Fail(where, "expected an object");
  const auto rectOf = [&](const char* key, std::vector<float> fallback) {
    std::vector<float> r = layer.contains(key) ? rd.Numbers(layer[key], 4, where + "/" + key) : fallback;
    if (r.size() != 4) rd.Fail(where + "/" + key, "expected [x0, y0, x1, y1]");
    r.resize(4);
    // On a 64 x 32 canvas, [0.25, 0, 0.75, 1] becomes 16, 0, 48, 32.
    return std::vector<float>{r[0] * W, r[1] * H, r[2] * W, r[3] * H};
  };
  if (layer.contains("fill")) {
    const Rgba c = rd.Colour(layer["fill"], where + "/fill");
    cv.Draw(RectShape(0, 0, W, H, 0), c);
  } else if (layer.contains("gradient")) {
    // Any value other than "h" runs from top to bottom, whereas stripes are horizontal unless the
    // value is "v".
    const bool vertical = layer["gradient"] != "h";
    const Rgba a = rd.ColourField(layer, "from", where), b = rd.ColourField(layer, "to", where);
    for (int y = 0; y < cv.height(); ++y)
      for (int x = 0; x < cv.width(); ++x) {
        // Measured at pixel centres: with a height of 4, t runs from 0.125 to 0.875, so neither
        // end colour is reached exactly.
        const float t = vertical ? (static_cast<float>(y) + 0.5f) / H : (static_cast<float>(x) + 0.5f) / W;
        cv.Set(x, y, {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
      }
  } else if (layer.contains("stripes")) {
    const bool vertical = layer["stripes"] == "v";
    if (!layer.contains("colors") || !layer["colors"].is_array() || layer["colors"].empty())
      return rd.Fail(where + "/colors", "expected a list of colours");
    const json& colors = layer["colors"];
    std::vector<float> weights(colors.size(), 1.0f);
    if (layer.contains("weights")) weights = rd.Numbers(layer["weights"], colors.size(), where + "/weights");
    if (weights.size() != colors.size()) return rd.Fail(where + "/weights", "expected one weight per colour");
    float total = 0;
    // A negative weight counts as 0 here and in the loop below; the two must agree for the stripes
    // to fill the area.
    for (float w : weights) total += std::max(0.0f, w);
    if (total <= 0) return rd.Fail(where + "/weights", "expected positive weights");
    const auto r = rectOf("rect", {0, 0, 1, 1});
    float at = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
      // Weights 1 and 3 give stripes from 0 to 0.25 and from 0.25 to 1.
      const float from = at / total, to = (at + std::max(0.0f, weights[i])) / total;
      at += std::max(0.0f, weights[i]);
      const Rgba c = rd.Colour(colors[i], where + "/colors/" + std::to_string(i));
      if (vertical)
        cv.Draw(RectShape(r[0] + (r[2] - r[0]) * from, r[1], r[0] + (r[2] - r[0]) * to, r[3], 0), c);
      else
        cv.Draw(RectShape(r[0], r[1] + (r[3] - r[1]) * from, r[2], r[1] + (r[3] - r[1]) * to, 0), c);
    }
  } else if (layer.contains("noise")) {
    // Octaves of tiling value noise; each pixel gets the colour at `amount` times the noise.
    const int cells = static_cast<int>(rd.Number(layer, "noise", 8, 1, 256, where));
    const int octaves = static_cast<int>(rd.Number(layer, "octaves", 3, 1, 6, where));
    const float amount = rd.Number(layer, "amount", 0.5f, 0, 1, where);
    const int seed = static_cast<int>(rd.Number(layer, "seed", 1, 0, 1e6f, where));
    const Rgba c = rd.ColourField(layer, "color", where);
    // Stops before the loop over every pixel and octave, whose result would be thrown away.
    if (!rd.ok()) return;
    for (int y = 0; y < cv.height(); ++y)
      for (int x = 0; x < cv.width(); ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / W, v = (static_cast<float>(y) + 0.5f) / H;
        float n = 0, weight = 0, w = 1;
        for (int o = 0; o < octaves; ++o, w *= 0.5f) {
          // Each octave doubles the lattice and halves the weight, and its own seed keeps it from
          // repeating the one before. The lattice stays a whole number of cells, so the sum tiles
          // too.
          n += w * TiledNoise(u, v, cells << o, seed + o);
          weight += w;
        }
        // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that brings the noise back to
        // 0..1 before it scales the alpha.
        cv.Set(x, y, {c.r, c.g, c.b, c.a * amount * n / weight});
      }
  } else if (layer.contains("rect")) {
    const auto r = rectOf("rect", {});
    const float radius = rd.Number(layer, "radius", 0, 0, 10, where) * H;
    cv.Draw(RectShape(r[0], r[1], r[2], r[3], radius), rd.ColourField(layer, "color", where));
  } else if (layer.contains("disc") || layer.contains("ring")) {
    const bool ring = layer.contains("ring");
    const auto v = rd.Numbers(layer[ring ? "ring" : "disc"], 3, where + (ring ? "/ring" : "/disc"));
    const float cx = v[0] * W, cy = v[1] * H, r = v[2] * H;
    const float half = ring ? rd.Number(layer, "width", 0.02f, 0, 10, where) * H / 2 : 0;
    // The ring's width lies half on each side of r: r = 40 and a width of 10 cover 35 to 45. An
    // inner radius of -1 marks a disc, and a ring wider than twice its radius closes in the
    // middle.
    const float ro = r + half, ri = ring ? std::max(0.0f, r - half) : -1;
    cv.Draw({cx - ro, cy - ro, cx + ro, cy + ro,
             [=](float x, float y) {
               const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
               return d2 <= ro * ro && (ri < 0 || d2 >= ri * ri);
             }},
            rd.ColourField(layer, "color", where));
  } else if (layer.contains("star")) {
    const auto v = rd.Numbers(layer["star"], 3, where + "/star");
    cv.Draw(StarShape(v[0] * W, v[1] * H, v[2] * H, rd.Number(layer, "turn", 0, -360, 360, where)),
            rd.ColourField(layer, "color", where));
  } else if (layer.contains("stars")) {
    const auto r = rectOf("stars", {});
    const int cols = static_cast<int>(rd.Number(layer, "cols", 1, 1, 50, where));
    const int rows = static_cast<int>(rd.Number(layer, "rows", 1, 1, 50, where));
    const float radius = rd.Number(layer, "r", 0.02f, 0, 1, where) * H;
    const bool stagger = layer.value("stagger", false);
    const Rgba c = rd.ColourField(layer, "color", where);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) {
        // Leaves out every other place like a chessboard: 3 columns and 2 rows keep two stars in
        // the first row and one in the second.
        if (stagger && (i + j) % 2 == 1) continue;
        // Stars sit at the centres of equal cells: 4 columns put them at 0.125, 0.375, 0.625 and
        // 0.875 of the area's width.
        const float x = r[0] + (r[2] - r[0]) * (static_cast<float>(i) + 0.5f) / static_cast<float>(cols);
        const float y = r[1] + (r[3] - r[1]) * (static_cast<float>(j) + 0.5f) / static_cast<float>(rows);
        cv.Draw(StarShape(x, y, radius, 0), c);
      }
  } else if (layer.contains("polygon")) {
    // At least three points; the even count that Numbers insists on lets the loop below take them
    // in pairs.
    const auto v = rd.Numbers(layer["polygon"], 6, where + "/polygon", true);
    std::vector<glm::vec2> pts;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back({v[i] * W, v[i + 1] * H});
    cv.Draw(PolygonShape(std::move(pts)), rd.ColourField(layer, "color", where));
  } else if (layer.contains("line")) {
    const auto v = rd.Numbers(layer["line"], 4, where + "/line");
    const glm::vec2 a(v[0] * W, v[1] * H), b(v[2] * W, v[3] * H);
    const float half = rd.Number(layer, "width", 0.05f, 0, 10, where) * H / 2;
    // The box is half a line width larger on each side, or the round ends would be cut off.
    cv.Draw({std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half, std::max(a.y, b.y) + half,
             [=](float x, float y) {
               const glm::vec2 p(x, y), ab = b - a;
               const float len2 = glm::dot(ab, ab);
               // Finds the nearest point on the segment. Holding t to 0..1 rounds the ends, and a
               // line of no length becomes a disc instead of dividing by zero.
               const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
               const glm::vec2 d = p - (a + ab * t);
               return glm::dot(d, d) <= half * half;
             }},
            rd.ColourField(layer, "color", where));
  } else {
    rd.Fail(where,
            "unknown layer (expected fill, gradient, noise, stripes, rect, disc, ring, star, stars, polygon or line)");
  }
}
}  // namespace

// Red ends up in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF. x and y
// are not checked and must lie inside the picture.
std::uint32_t Picture::Pixel(int x, int y) const {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return static_cast<std::uint32_t>(rgba[i]) | static_cast<std::uint32_t>(rgba[i + 1]) << 8 |
         static_cast<std::uint32_t>(rgba[i + 2]) << 16 | static_cast<std::uint32_t>(rgba[i + 3]) << 24;
}

// Without a "size" the picture is 64 x 64, and an empty list of layers gives a fully transparent
// one. On a fault error, if given, receives the place and the reason, such as "/layers/2/color:
// missing".
std::optional<Picture> DrawRecipe(const json& recipe, std::string* error) {
  Reader rd;
  int w = 64, h = 64;
  if (!recipe.is_object()) rd.Fail("", "expected an object");
  if (rd.ok() && recipe.contains("size")) {
    const json& s = recipe["size"];
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<int>() < 1 || s[1].get<int>() < 1 || s[0].get<int>() > kMaxSide || s[1].get<int>() > kMaxSide)
      rd.Fail("/size", fmt::format("expected [width, height] from 1 to {}", kMaxSide));
    else {
      w = s[0].get<int>();
      h = s[1].get<int>();
    }
  }
  if (rd.ok() && (!recipe.contains("layers") || !recipe["layers"].is_array()))
    rd.Fail("/layers", "expected a list of layers");
  Canvas cv(w, h);
  if (rd.ok())
    for (std::size_t i = 0; i < recipe["layers"].size() && rd.ok(); ++i)
      DrawLayer(cv, recipe["layers"][i], "/layers/" + std::to_string(i), rd);
  if (!rd.ok()) {
    if (error) *error = rd.error;
    return std::nullopt;
  }
  return cv.Finish();
}

// Names become file paths, so a name must stay below its folder: "ui/flag-1" passes, while "/a",
// "a//b", "a/" and "../a" do not.
bool IsSafePictureName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    // Runs one step past the last character so that the final part is checked like the others; the
    // size test comes first, so name[i] is not read there.
    if (i == name.size() || name[i] == '/') {
      const std::string part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ' ') return false;
  }
  return true;
}

// A folder that does not exist leaves the library empty without a warning. A bad file or entry is
// logged and skipped, and the rest still load.
PictureLibrary::PictureLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting makes it predictable which recipe wins when two files
  // use one name: the later file's.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const auto text = engine::Files::ReadAll(file, 4u << 20);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    const json doc = text ? json::parse(*text, nullptr, false) : json();
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("pictures") || !doc["pictures"].is_array()) {
      engine::Log::Warning(
          fmt::format("{}: {}", file.string(), text ? "expected {\"pictures\": [...]} in JSON" : text.error()));
      continue;
    }
    for (std::size_t i = 0; i < doc["pictures"].size(); ++i) {
      const json& p = doc["pictures"][i];
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
          !IsSafePictureName(p["name"].get<std::string>())) {
        engine::Log::Warning(fmt::format("{}: /pictures/{}/name: expected a picture name", file.string(), i));
        continue;
      }
      recipes_[p["name"].get<std::string>()] = p;
    }
  }
}

// Lists recipes only; a picture that exists just as a PNG is not among them.
std::vector<std::string> PictureLibrary::RecipeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, recipe] : recipes_) names.push_back(name);
  return names;
}

// A PNG goes before a recipe of the same name, and a PNG that cannot be decoded falls back to the
// recipe. The result points into cache_ and belongs to the library; null means there is no
// picture.
const Picture* PictureLibrary::Find(const std::string& name) {
  // An empty entry is a failure remembered from before, so the files are not tried again and the
  // warning is not repeated.
  if (auto it = cache_.find(name); it != cache_.end()) return it->second ? &*it->second : nullptr;
  std::optional<Picture> found;
  if (!IsSafePictureName(name)) {
    engine::Log::Warning(fmt::format("picture \"{}\": not a picture name; drawn as plain colour", name));
  } else {
    // The prefix only selects the folder and is cut off the file name. The check above sees the
    // whole name, so the prefix has to pass it as well.
    const std::filesystem::path png =
        name.starts_with(kDownloadedPicturePrefix)
            ? engine::Files::DataFolder() / "pictures" /
                  (name.substr(std::string_view(kDownloadedPicturePrefix).size()) + ".png")
            : folder_ / (name + ".png");
    std::error_code ec;
    if (std::filesystem::exists(png, ec)) {
      std::string err;
      found = LoadPng(png, &err);
      if (!found) engine::Log::Warning(fmt::format("{}: {}", png.string(), err));
    }
    if (!found) {
      if (auto it = recipes_.find(name); it != recipes_.end()) {
        std::string err;
        found = DrawRecipe(it->second, &err);
        if (!found) engine::Log::Warning(fmt::format("picture \"{}\": {}", name, err));
      } else {
        engine::Log::Warning(fmt::format("picture \"{}\": no {}.png and no recipe; drawn as plain colour", name, name));
      }
    }
  }
  // Runs for failures too, which stores the empty entry that later calls find.
  auto [it, inserted] = cache_.emplace(name, std::move(found));
  return it->second ? &*it->second : nullptr;
}

namespace {
// stb_image grows its buffer for a PNG's data to what the chunks claim before it reads them, so a few
// hundred bytes could ask for gigabytes. Every chunk must fit in the bytes there are.
bool HasChunkPastTheEnd(std::string_view b) {
  // PNG stores its numbers with the highest byte first.
  auto be32 = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3]));
  };
  // The chunks begin after the 8-byte signature, and each pass needs 8 bytes for length and type.
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const std::uint32_t length = be32(at);
    if (length > b.size() - at - 8) return true;  // length, type and data; a missing CRC stb notices itself
    if (b.substr(at + 4, 4) == "IEND") return false;
    // Length, type and CRC take 12 bytes besides the data: a 13-byte IHDR at 8 puts the next chunk
    // at 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  return false;
}

// JPEG goes through libjpeg-turbo: Debian's stb_image (2.27) reads and writes out of bounds on damaged
// Huffman tables, and a JPEG may come from the network. libjpeg reports a fatal error through
// error_exit, which must not return: it jumps back to DecodeJpeg, and nothing between the setjmp and
// the libjpeg call that fails has a destructor to skip.
struct JpegErrors {
  // Must stay the first member: JpegFail gets a pointer to it and casts that to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};
[[noreturn]] void JpegFail(j_common_ptr info) {
  // info->err was set to &errors.manager in DecodeJpeg, which makes this cast valid.
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}
void JpegQuiet(j_common_ptr) {}  // a warning (damaged data decoded anyway) is not printed

bool DecodeJpeg(std::string_view bytes, Picture& out, std::string& error) {
  // Zeroed so that jpeg_destroy_decompress has nothing to free if an error comes before the
  // decompressor is set up.
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFail;
  errors.manager.output_message = JpegQuiet;
  // Returns 0 when first reached and 1 after JpegFail jumps back. It must come before the first
  // libjpeg call, or an early error would jump to a place never set.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    error = std::string("not a picture: ") + errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header is enough to know the size, so an oversized picture is refused before its pixels
  // are allocated.
  if (info.image_width > static_cast<JDIMENSION>(kMaxPictureSide) ||
      info.image_height > static_cast<JDIMENSION>(kMaxPictureSide)) {
    jpeg_destroy_decompress(&info);
    error = "picture too large";
    return false;
  }
  // Gives four bytes per pixel with alpha 255, the layout Picture uses. It has to be set after
  // jpeg_read_header, which picks a default, and before jpeg_start_decompress.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  while (info.output_scanline < info.output_height) {
    // Each row is decoded straight into its place in out; jpeg_read_scanlines advances
    // output_scanline, which ends the loop.
    JSAMPROW row = out.rgba.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
}  // namespace

// Goes by the bytes alone, not by a file name. error may be null, and is written only on failure.
std::optional<Picture> DecodePicture(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Picture> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // stb_image takes the size as an int, so a larger one would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("picture too large");
  if (bytes.starts_with("\xFF\xD8\xFF")) {
    Picture p;
    std::string why;
    if (!DecodeJpeg(bytes, p, why)) return fail(std::move(why));
    return p;
  }
  if (bytes.starts_with("\x89PNG") && HasChunkPastTheEnd(bytes))
    return fail("not a picture: a PNG chunk runs past the end of the file");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  // The header first: a few bytes may claim a picture of gigabytes, which must not be decoded.
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &n))
    return fail(std::string("not a picture: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return fail("picture too large");
  // The 4 asks for RGBA whatever the file holds; n still reports the file's own channel count.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &n, 4);
  if (!pixels) return fail(std::string("not a picture: ") + stbi_failure_reason());
  Picture p;
  p.width = w;
  p.height = h;
  // The pixels belong to stb_image, so they are copied and then released with its own function.
  p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return p;
}

// The content decides the decoder, so a JPEG stored under a .png name loads as well.
std::optional<Picture> LoadPng(const std::filesystem::path& file, std::string* error) {
  const auto bytes = engine::Files::ReadAll(file, 64u << 20);
  if (!bytes) {
    if (error) *error = bytes.error();
    return std::nullopt;
  }
  return DecodePicture(*bytes, error);
}

engine::Result<void> WritePng(const std::filesystem::path& file, const Picture& picture) {
  std::string bytes;
  const int ok = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appends, so the result is right even if the encoder delivers its output in several
        // pieces.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
      },
      &bytes, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  if (!ok) return engine::Error{"cannot encode " + file.string()};
  return engine::Files::WriteAtomically(file, bytes);
}

}  // namespace frontend
