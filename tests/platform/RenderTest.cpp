// Cameras, materials, skies from content and the timeline player.
#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

using namespace engine;

class RenderTest : public EngineTest {};

TEST_F(RenderTest, MainCameraAndDrawOrder) {
  auto* overlay = CreateGameObject("Overlay")->AddComponent<Camera>();
  // The camera created first gets the higher depth, so the expected order can only come from
  // depth, not from creation.
  overlay->depth = 5;
  auto* world = CreateGameObject("World")->AddComponent<Camera>();
  world->depth = -1;
  EXPECT_EQ(Camera::AllActive(), (std::vector<Camera*>{world, overlay}));
  EXPECT_EQ(Camera::main(), world);
  // The tag outranks depth: without it the world camera was the main one.
  overlay->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), overlay);
  overlay->gameObject().SetActive(false);
  // A tagged camera on an inactive object does not count, so the choice falls back to the untagged
  // one.
  EXPECT_EQ(Camera::main(), world);
  world->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // A point straight ahead lands in the middle of the view, at its distance.
  world->SetEnabled(true);
  world->transform().SetLocalPosition({0, 2, -10});
  const Vector3 v = world->WorldToViewportPoint({0, 2, 0});
  EXPECT_NEAR(v.x, 0.5, 1e-4);
  EXPECT_NEAR(v.y, 0.5, 1e-4);
  EXPECT_NEAR(v.z, 10, 1e-4);
  EXPECT_GT(world->WorldToViewportPoint({3, 2, 0}).x, 0.5);  // x is to the right
}

TEST_F(RenderTest, ChangingARenderersMaterialLeavesSharedOnesAlone) {
  auto shared = std::make_shared<Material>();
  shared->name = "paint";
  auto* a = CreateGameObject("A")->AddComponent<MeshRenderer>();
  auto* b = CreateGameObject("B")->AddComponent<MeshRenderer>();
  a->materials = {shared};
  b->materials = {shared};
  // material() gives this renderer a material of its own, and later calls keep its edits; b and
  // the shared material must stay as they were.
  a->material().SetColor("_Color", Color::Black());
  a->material().SetTextureOffset("_MainTex", {0.5f, 0});
  EXPECT_EQ(a->material().color, Color::Black());
  EXPECT_EQ(b->sharedMaterial().color, Color::White());
  EXPECT_EQ(shared->textureOffset, Vector2(0, 0));
  b->gameObject().SetActive(false);
  EXPECT_EQ(MeshRenderer::AllVisible(), std::vector<MeshRenderer*>{a});
}

TEST_F(RenderTest, SkiesAndMaterialsLoadFromContent) {
  const auto dir = std::filesystem::temp_directory_path() / ("sd-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "skies.json") << R"({"skies": [
    {"name": "Day", "top": [0.2, 0.4, 0.9], "horizon": [0.8, 0.9, 1]},
    {"name": "Dusk", "kind": "procedural", "sunDirection": [0, -0.2, 1], "sunSize": 0.1}]})";
  std::ofstream(dir / "materials.json") << R"([{"name": "flag", "texture": "flags/us", "textureOffset": [2, 0, 0]}])";
  // The content folder is a global setting, so the old one is saved here and put back at the end
  // of the test.
  const auto saved = Files::ContentFolder();
  Files::SetContentFolder(dir);
  // Drops what was loaded before, so that the loads below read this folder's files.
  ReloadRenderContent();
  auto day = LoadSky("Day");
  auto dusk = LoadSky("Dusk");
  auto flag = LoadMaterial("flag");
  EXPECT_EQ(LoadSky("Night"), nullptr);
  ASSERT_TRUE(day && dusk && flag) << (log.empty() ? "" : log[0]);
  // Compares pointers: asking for the same name again must give the same object, not an equal
  // copy.
  EXPECT_EQ(day, LoadSky("Day"));
  EXPECT_EQ(dusk->kind, SkyMaterial::Kind::Procedural);
  EXPECT_FLOAT_EQ(day->top.b, 0.9f);
  EXPECT_EQ(flag->texture, "flags/us");
  EXPECT_FLOAT_EQ(flag->textureOffset.x, 2);
  RenderSettings::SetSkybox(dusk);
  EXPECT_EQ(RenderSettings::skybox(), dusk);

  // A sunSize of 4 is refused, and with it the whole entry: the sky comes back null rather than
  // with a default size.
  std::ofstream(dir / "skies.json") << R"({"skies": [{"name": "Day", "sunSize": 4}]})";
  ReloadRenderContent();
  // Cleared after the reload, so that the count below covers only the two failed loads.
  log.clear();
  EXPECT_EQ(LoadSky("Day"), nullptr);
  EXPECT_EQ(LoadSky("Day"), nullptr);
  ASSERT_EQ(log.size(), 1u);  // the damaged file is reported once
  // The message gives the JSON pointer to the bad value: the first entry of `skies`, field
  // `sunSize`.
  EXPECT_NE(log[0].find("/skies/0/sunSize"), std::string::npos) << log[0];
  Files::SetContentFolder(saved);
  ReloadRenderContent();
  std::filesystem::remove_all(dir);
  // The skybox in use must not carry over, so a reset has to clear it.
  Engine::Reset();
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

TEST_F(RenderTest, TimelinePlaysInGameTimeAndStopsAtTheEnd) {
  auto* t = Construct([] {
              auto* p = CreateGameObject("Intro")->AddComponent<TimelinePlayer>();
              p->duration = 2;
              return &p->gameObject();
            })->GetComponent<TimelinePlayer>();
  int finished = 0;
  t->onFinished = [&] { ++finished; };
  // Nothing told the player to play: it begins by itself once constructed.
  EXPECT_TRUE(t->isPlaying());
  RunFor(1);
  EXPECT_NEAR(t->time(), 1, 0.02);
  // At scale 0 a real second passes without game time, so the player stays at about 1 of its 2
  // seconds and still counts as playing.
  Time::SetTimeScale(0);
  RunFor(1);
  EXPECT_TRUE(t->isPlaying());
  Time::SetTimeScale(1);
  // 1 + 1.1 = 2.1 seconds passes the duration of 2. The time must then stand at exactly 2, not at
  // the overshoot, and the callback must have come once.
  RunFor(1.1);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(finished, 1);
  EXPECT_DOUBLE_EQ(t->time(), 2);
}
