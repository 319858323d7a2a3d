// Where along a path something is: the search from the few points round the last find answers as the
// search of the whole window does, on paths made to trip it up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/PathSearch.h"

using namespace engine;

namespace {
struct Point {
  Vector3 position;
};
using Path = std::vector<Point>;

Path Line(int n, float step) {
  Path p;
  for (int i = 0; i < n; ++i) p.push_back({{0, 0, step * static_cast<float>(i)}});
  return p;
}
// Out and back, the way back 3 m beside the way out: the nearest point may lie 30 points on.
Path Hairpin() {
  Path p = Line(15, 4);
  for (int i = 14; i >= 0; --i) p.push_back({{3, 0, 4 * static_cast<float>(i)}});
  return p;
}
// Twice round a small circle: every point has a twin 16 points on, where it was a lap ago.
Path TwoLaps() {
  Path p;
  for (int i = 0; i < 32; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 16;
    p.push_back({{10 * std::cos(a), 0.01f * static_cast<float>(i), 10 * std::sin(a)}});
  }
  return p;
}
// Points twice over and bunched together: equal distances, where the first point must win.
Path Repeats() {
  Path p;
  for (int i = 0; i < 30; ++i) p.push_back({{0, 0, static_cast<float>(i / 2) * 0.5f}});
  return p;
}
// Far from the origin, where a float's steps are coarse.
Path FarAway() {
  Path p = Line(60, 2.5f);
  for (Point& q : p) q.position += Vector3(12000, 300, -9000);
  return p;
}
}  // namespace

TEST(PathSearch, TheNearSearchFindsWhatTheWindowSearchFinds) {
  const struct {
    const char* name;
    Path path;
  } cases[] = {{"line", Line(80, 4)},   {"short", Line(3, 4)},  {"hairpin", Hairpin()},
               {"two laps", TwoLaps()}, {"repeats", Repeats()}, {"far away", FarAway()}};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> off(-6, 6), far(-200, 200);
  for (const auto& c : cases) {
    for (const std::size_t near : {1u, 2u, 3u}) {
      NearestAlongPath search(8, 40, near);
      search.Prepare(c.path);
      const std::size_t n = c.path.size();
      for (std::size_t progress = 0; progress < n + 2; ++progress) {  // past the end too
        const Vector3 from = c.path[std::min(progress, n - 1)].position;
        const Vector3 next = c.path[std::min(progress + 1, n - 1)].position;
        std::vector<Vector3> ats = {from, (from + next) * 0.5f, from + Vector3(far(random), 0, far(random)),
                                    Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)};
        for (int k = 0; k < 20; ++k) ats.push_back(from + Vector3(off(random), off(random) / 4, off(random)));
        for (const Vector3& at : ats)
          for (const float reach : {20.0f, 2.0f})
            ASSERT_EQ(search.Find(c.path, at, progress, reach), NearestAlong(c.path, at, progress, 8, 40, reach))
                << c.name << ", near " << near << ", from point " << progress << ", at " << at.x << " " << at.y << " "
                << at.z << ", reach " << reach;
      }
    }
  }
}

TEST(PathSearch, AnUnpreparedOrChangedPathIsSearchedWhole) {
  const Path hairpin = Hairpin();
  NearestAlongPath search(8, 40, 2);
  const Vector3 beside(3.2f, 0, 8);  // beside point 2 and, 3 m off, beside point 27
  EXPECT_EQ(search.Find(hairpin, beside, 2, 20), NearestAlong(hairpin, beside, 2, 8, 40, 20));
  search.Prepare(Line(10, 4));
  EXPECT_EQ(search.Find(hairpin, beside, 2, 20), NearestAlong(hairpin, beside, 2, 8, 40, 20));
  EXPECT_EQ(NearestAlong(hairpin, beside, 2, 8, 40, 20), 27u);
}
