// The engine's particle emitter: how many live, for how long, and what switching its object does.
#include <gtest/gtest.h>

#include "platform/Object.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

using engine::ParticleEmitter;

class Particles : public EngineTest {
 protected:
  ParticleEmitter* Emitter() {
    engine::GameObject* o = engine::CreateGameObject("Sparks");
    auto* e = o->AddComponent<ParticleEmitter>();
    e->rate = 60;
    e->lifetime = 0.5f;
    return e;
  }
};

TEST_F(Particles, RateAndLifetimeSetHowManyLive) {
  ParticleEmitter* e = Emitter();
  Frames(15);  // a quarter second at 60 a second
  EXPECT_NEAR(static_cast<int>(e->particles().size()), 15, 1);
  Frames(60);  // past the lifetime: as many die as are born
  EXPECT_NEAR(static_cast<int>(e->particles().size()), 30, 2);
  e->emitting = false;
  Frames(31);
  EXPECT_TRUE(e->particles().empty()) << "every particle dies at its lifetime";
}

TEST_F(Particles, SwitchingTheObjectBurstsAndClears) {
  ParticleEmitter* e = Emitter();
  e->emitting = false;
  e->burstOnEnable = 20;
  e->maxParticles = 12;
  engine::GameObject& o = e->gameObject();
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(e->particles().size(), 12u) << "the burst, capped";
  EXPECT_EQ(ParticleEmitter::AllActive().size(), 1u);
  o.SetActive(false);
  EXPECT_TRUE(e->particles().empty()) << "off hides them at once";
  EXPECT_TRUE(ParticleEmitter::AllActive().empty());
}

TEST_F(Particles, ColourAndSizeGoFromStartToEndOverLife) {
  ParticleEmitter* e = Emitter();
  e->startSize = 1;
  e->endSize = 0;
  e->startColor = {1, 1, 1, 1};
  e->endColor = {0, 0, 0, 0};
  EXPECT_FLOAT_EQ(e->SizeAt(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(e->ColorAt(0.25f).g, 0.5f);
  EXPECT_FLOAT_EQ(e->SizeAt(5), 0) << "held at the end past the lifetime";
}

// A particle flies from where it was born at its speed and falls under the emitter's gravity, however
// many frames it has lived: straight up at 4 m/s with 10 m/s² of gravity, after half a second it is
// 2 - 1.25 = 0.75 m up and falling at 1 m/s.
TEST_F(Particles, AParticleFliesAndFallsFromWhereItWasBorn) {
  ParticleEmitter* e = Emitter();
  e->emitting = false;
  e->spread = 0;  // straight along the object's up
  e->gravity = 10;
  e->lifetime = 2;
  e->gameObject().transform().SetLocalPosition({1, 2, 3});
  e->Burst(1);
  const float speed = e->particles().front().velocity.y;  // 0.7 to 1.3 of `speed`, drawn per particle
  Frames(30);                                             // half a second at 60 a second
  ASSERT_EQ(e->particles().size(), 1u);
  const ParticleEmitter::Particle& p = e->particles().front();
  EXPECT_NEAR(p.age, 0.5f, 1e-4f);
  EXPECT_NEAR(p.position.x, 1, 1e-4f);
  EXPECT_NEAR(p.position.y, 2 + speed * 0.5f - 1.25f, 1e-3f);
  EXPECT_NEAR(p.velocity.y, speed - 5, 1e-3f);
  e->gameObject().transform().SetLocalPosition({9, 9, 9});
  EXPECT_NEAR(e->particles().front().position.x, 1, 1e-4f) << "a particle does not follow its emitter";
}
