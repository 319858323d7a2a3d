// Swept overlap of oriented boxes: the answer does not depend on which separating axis is tried first.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <random>

#include "platform/physics/Obb.h"

using namespace engine;
using namespace engine::physics;

TEST(SweptOverlap, GivesTheSameAnswerWhicheverAxisIsTriedFirst) {
  // Boxes of every orientation near each other, so that every kind of axis (faces, edges) is the one
  // that tells some pair apart; the sweep trying a remembered axis first must not skip another.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 2);
  auto box = [&] {
    const Quaternion turn = glm::normalize(Quaternion(unit(random), unit(random), unit(random), unit(random)));
    return Obb::From({{2 * unit(random), 2 * unit(random), 2 * unit(random)}, turn},
                     {size(random), size(random), size(random)});
  };
  int met = 0, apart = 0;
  for (int pair = 0; pair < 400; ++pair) {
    const Obb a = box(), b = box();
    const Vector3 motion = pair % 4 == 0 ? Vector3(0) : Vector3(3 * unit(random), 3 * unit(random), 3 * unit(random));
    Interval expected;
    const bool overlaps = SweptOverlap(a, motion, b, &expected);
    (overlaps ? met : apart) += 1;
    for (int first = 0; first < 15; ++first) {
      int axis = first;
      Interval when;
      ASSERT_EQ(SweptOverlap(a, motion, b, &when, &axis), overlaps) << "pair " << pair << ", axis " << first;
      if (overlaps) {
        EXPECT_EQ(when.enter, expected.enter);
        EXPECT_EQ(when.exit, expected.exit);
        EXPECT_EQ(axis, first);
      } else {
        // It names an axis to try first next time.
        ASSERT_GE(axis, 0);
        ASSERT_LT(axis, 15);
        EXPECT_FALSE(SweptOverlap(a, motion, b, nullptr, &axis));
      }
    }
  }
  EXPECT_GT(met, 40);
  EXPECT_GT(apart, 40);
}
