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
