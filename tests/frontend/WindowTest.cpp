// Tests that open a window: run as the CTest "window.frontend" (label window, no leak checking).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "frontend/Desktop.h"
#include "frontend/Pictures.h"
#include "frontend/TempFolder.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

extern char** environ;

namespace {
struct Rgb {
  int r, g, b;
};
Rgb At(const frontend::Picture& p, int x, int y) {
  const std::uint32_t c = p.Pixel(x, y);
  return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF)};
}
int CountPixels(const frontend::Picture& p, int x0, int y0, int x1, int y1, bool (*match)(Rgb)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += match(At(p, x, y));
  return n;
}
bool White(Rgb c) {
  return c.r > 220 && c.g > 220 && c.b > 220;
}
bool Bluish(Rgb c) {
  return c.b > c.r + 40 && c.b > 100;
}

// A scene of our own: a gradient sky, a lit red box straight ahead, a second camera drawing a blue
// ball over it, and a canvas with a green panel and a white label.
void BuildTestScene() {
  using namespace engine;
  auto sky = std::make_shared<SkyMaterial>();
  sky->kind = SkyMaterial::Kind::Gradient;
  sky->top = {0.1f, 0.3f, 0.9f, 1};
  sky->horizon = {0.8f, 0.85f, 0.9f, 1};
  sky->bottom = {0.3f, 0.3f, 0.3f, 1};
  RenderSettings::SetSkybox(sky);
  RenderSettings::SetAmbientLight({0, 0, 0, 1});

  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({0, 1, -10});
  cam->AddComponent<Camera>();
  GameObject* light = CreateGameObject("Sun");  // shines along +Z, the way the camera looks
  light->AddComponent<Light>()->shadows = true;

  GameObject* box = CreateGameObject("Box");
  box->transform().SetLocalPosition({0, 1, 0});
  box->transform().SetLocalScale({2, 2, 2});
  auto* mr = box->AddComponent<MeshRenderer>();
  mr->material().color = {1, 0, 0, 1};

  GameObject* cam2 = CreateGameObject("Overlay Camera");
  cam2->transform().SetLocalPosition({0, 101, -10});
  auto* c2 = cam2->AddComponent<Camera>();
  c2->depth = 1;
  c2->clearFlags = Camera::Clear::DepthOnly;
  GameObject* ball = CreateGameObject("Ball");
  ball->transform().SetLocalPosition({0, 101, 0});
  auto* br = ball->AddComponent<MeshRenderer>();
  br->mesh = MeshKind::Sphere;
  br->material().color = {0, 0, 0, 1};
  br->material().emissionColor = {0, 0, 1, 1};

  GameObject* canvas = UI::MakeCanvas("Canvas");
  UI::Panel(&canvas->transform(), "Panel", UI::Placement::At({0, 0}, {0, 0}, {300, 200}), {0, 1, 0, 1});
  UI::Label(&canvas->transform(), "Title", UI::Placement::At({0.5f, 1}, {0, -60}, {1200, 150}), "STUNT DRIVE", 120);
}

// Records the operations its buttons run, and focus changes.
class Recorder : public engine::Behaviour {
 public:
  Recorder() {
    for (const char* op : {"OnPress_Gas", "OnRelease_Gas", "OnPress_Camera"})
      Expose(op, [this, op] { calls.emplace_back(op); });
  }
  void OnApplicationFocus(bool focused) override { calls.emplace_back(focused ? "focus" : "no focus"); }
  std::vector<std::string> calls;
};
Recorder* recorder = nullptr;

void BuildHudScene() {
  using namespace engine;
  GameObject* canvas = UI::MakeCanvas("HUD");
  recorder = canvas->AddComponent<Recorder>();
  UI::MakeButton(&canvas->transform(), "Gas", UI::Placement::At({1, 1}, {-150, -150}, {200, 200}), "GAS", nullptr, "")
      ->BindPress(recorder, "OnPress_Gas", "OnRelease_Gas");
  // At 640x360 the gas button covers window (523..590, 243..310), the camera button (50..150, 25..75).
  UI::MakeButton(&canvas->transform(), "Camera", UI::Placement::At({0, 0}, {150, 75}, {300, 150}), "CAM", recorder,
                 "OnPress_Camera");
}

void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  return e;
}
SDL_Event MouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Runs the game binary with no display of ours (no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER) plus
// `env`; returns its exit code.
int RunGame(std::vector<std::string> args, const std::vector<std::string>& env) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const std::string name = kv.substr(0, kv.find('='));
    bool mine = name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER";
    for (const std::string& m : env) mine = mine || m.substr(0, m.find('=')) == name;
    if (!mine) envStrings.push_back(kv);
  }
  for (const std::string& m : env) envStrings.push_back(m);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (std::filesystem::exists(std::filesystem::path(dirs.substr(at, end - at)) / name)) return true;
    at = end + 1;
  }
  return false;
}

// What every screenshot of the game's start must show: not blank, the start-up screen's title.
void ExpectGameScreenshot(const std::filesystem::path& png) {
  std::string error;
  const auto shot = frontend::LoadPng(png, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < shot->height; y += 7)
    for (int x = 0; x < shot->width; x += 7) colours.insert(shot->Pixel(x, y));
  EXPECT_GT(colours.size(), 4u) << "the picture is blank";
  EXPECT_GT(CountPixels(*shot, 0, 0, shot->width, shot->height, White), 100) << "no white UI text";
}
}  // namespace

// Static meshes of every kind the batches treat apart: a picture with a scale, a mirrored wedge, a
// two-sided quad, glow, a turned bevelled box, on a ground that the sun shades.
void BuildBatchScene() {
  using namespace engine;
  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({0, 3, -9});
  cam->transform().LookAt({0, 1, 0});
  cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
  cam->GetComponent<Camera>()->clearFlags = Camera::Clear::SolidColor;
  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetLocalRotation(LookRotation(glm::normalize(Vector3(0.4f, -0.7f, 0.6f))));
  sun->AddComponent<Light>();
  CreateMesh(nullptr, "Ground", MeshKind::Box, {0, -0.5f, 0}, {30, 1, 30}, {0.4f, 0.6f, 0.3f, 1});
  MeshRenderer* road = CreateMesh(nullptr, "Road", MeshKind::Box, {-2.5f, 0.6f, 0}, {2, 1.2f, 3}, Color::White());
  road->material().texture = "surface/road";
  road->material().textureScale = {1, 2};
  road->material().textureOffset = {0, 0.25f};
  CreateMesh(nullptr, "Mirrored", MeshKind::Wedge, {1.5f, 0.75f, 0}, {-2, 1.5f, 3}, {0.9f, 0.5f, 0.1f, 1}, {0, 30, 0});
  CreateMesh(nullptr, "Sign", MeshKind::Quad, {0, 2.5f, 3}, {3, 1.5f, 1}, {0.9f, 0.9f, 0.2f, 1}, {0, 200, 0});
  MeshRenderer* glow =
      CreateMesh(nullptr, "Glow", MeshKind::Sphere, {4, 1, 2}, {1.5f, 1.5f, 1.5f}, {0.2f, 0.2f, 0.2f, 1});
  glow->material().emissionColor = {0.5f, 0.3f, 0, 1};
  CreateMesh(nullptr, "Bevel", MeshKind::ChamferBox, {-5, 1, 2}, {1.5f, 2, 1.5f}, {0.5f, 0.5f, 0.9f, 1}, {10, 40, 0});
}

// A post and a crate on the ground under a low sun, seen from above: both cast long shadows in view.
engine::Vector3 postAt{-3, 2, 0}, crateAt{3, 0.5f, -3};
engine::MeshRenderer* post = nullptr;
engine::MeshRenderer* crate = nullptr;
void BuildShadowScene() {
  using namespace engine;
  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({0, 9, -11});
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
  cam->GetComponent<Camera>()->clearFlags = Camera::Clear::SolidColor;
  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetLocalRotation(LookRotation(glm::normalize(Vector3(0.6f, -0.5f, 0.4f))));
  sun->AddComponent<Light>()->shadows = true;
  CreateMesh(nullptr, "Ground", MeshKind::Box, {0, -0.5f, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
  post = CreateMesh(nullptr, "Post", MeshKind::Box, postAt, {1, 4, 1}, {0.9f, 0.2f, 0.2f, 1});
  crate = CreateMesh(nullptr, "Crate", MeshKind::Box, crateAt, {1, 1, 1}, {0.2f, 0.2f, 0.9f, 1});
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::Files::SetDataFolder(dir.path());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // never a window on the tester's desktop
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    engine::Engine::Reset();
  }
  // A window of that size over the loaded scene, driven one frame at a time.
  static std::unique_ptr<frontend::DesktopSession> OpenSession(int width = 640, int height = 360) {
    frontend::DesktopOptions o;
    o.width = width;
    o.height = height;
    o.frames = 1;
    return std::make_unique<frontend::DesktopSession>(o);
  }
  // The HUD test scene in a 640x360 window.
  static std::unique_ptr<frontend::DesktopSession> OpenHudSession() {
    engine::Engine::Get().RegisterScene(0, "HudTest", BuildHudScene);
    engine::Engine::Get().LoadSceneImmediately(0);
    return OpenSession();
  }
  TempFolder dir;
};

TEST_F(Window, DrawsCamerasInDepthOrderWithSkyMeshesAndUi) {
  engine::Engine::Get().RegisterScene(0, "WindowTest", BuildTestScene);
  engine::Engine::Get().LoadSceneImmediately(0);
  frontend::DesktopOptions o;
  o.width = 640;
  o.height = 360;
  o.screenshotPath = (dir / "shot.png").string();
  o.frames = 3;
  ASSERT_EQ(frontend::RunDesktop(o), 0);
  EXPECT_TRUE(engine::Engine::Get().quitRequested()) << "the game heard that the window closed";
  std::string error;
  const auto shot = frontend::LoadPng(dir / "shot.png", &error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, 640);

  const Rgb top = At(*shot, 320, 2), bottom = At(*shot, 600, 355);
  EXPECT_TRUE(Bluish(top)) << "sky top " << top.r << "," << top.g << "," << top.b;
  EXPECT_NEAR(bottom.r, bottom.g, 12) << "the ground side of the sky is grey";
  EXPECT_LT(bottom.b, 140);
  const Rgb ball = At(*shot, 320, 180);
  EXPECT_TRUE(ball.b > 200 && ball.r < 40) << "the second camera's ball is drawn over the first camera's view";
  const Rgb box = At(*shot, 320 + 26, 180);
  EXPECT_GT(box.r, 200) << "the box's face towards the light is lit (and not culled)";
  EXPECT_LT(box.g, 40);
  const Rgb panel = At(*shot, 50, 30);
  EXPECT_TRUE(panel.g > 240 && panel.r < 10) << "the green UI panel at the canvas's top-left";
  EXPECT_GT(CountPixels(*shot, 100, 250, 540, 360, White), 200) << "the title text";
}

// The first frames draw every mesh on its own; once they have stood still, in batches baked into world
// space. The picture must not change when they are merged.
TEST_F(Window, StaticBatchesDrawTheSamePictureAsMeshesOneByOne) {
  engine::Engine::Get().RegisterScene(0, "BatchTest", BuildBatchScene);
  engine::Engine::Get().LoadSceneImmediately(0);
  auto sessionPtr = OpenSession(320, 180);
  frontend::DesktopSession& session = *sessionPtr;
  ASSERT_TRUE(session.ok());
  session.Draw();
  ASSERT_TRUE(session.Screenshot((dir / "loose.png").string()));
  for (int i = 0; i < 40; ++i) session.Draw();
  ASSERT_TRUE(session.Screenshot((dir / "batched.png").string()));
  std::string error;
  const auto loose = frontend::LoadPng(dir / "loose.png", &error);
  const auto batched = frontend::LoadPng(dir / "batched.png", &error);
  ASSERT_TRUE(loose && batched) << error;
  ASSERT_EQ(loose->rgba.size(), batched->rgba.size());
  std::set<std::uint32_t> colours;
  int differing = 0;
  for (int y = 0; y < loose->height; ++y)
    for (int x = 0; x < loose->width; ++x) {
      const Rgb a = At(*loose, x, y), b = At(*batched, x, y);
      colours.insert(loose->Pixel(x, y));
      if (std::abs(a.r - b.r) > 3 || std::abs(a.g - b.g) > 3 || std::abs(a.b - b.b) > 3) ++differing;
    }
  EXPECT_GT(colours.size(), 50u) << "the scene is drawn at all";
  EXPECT_LE(differing, 10) << "pixels that changed when the meshes were merged";
}

// The static geometry's shadows are kept from frame to frame: a crate moved every frame leaves no shadow
// behind, and a post that stood still (merged into a batch) and then moves takes its shadow along in that
// same frame. Each time the picture is the one a fresh window draws of the places the meshes are at.
TEST_F(Window, ShadowsFollowWhatCastsThemFromTheFirstFrame) {
  engine::Engine::Get().RegisterScene(0, "ShadowTest", BuildShadowScene);
  const auto load = [&](const std::string& name) {
    std::string error;
    auto picture = frontend::LoadPng(dir / name, &error);
    EXPECT_TRUE(picture) << error;
    return picture.value_or(frontend::Picture{});
  };
  // A fresh window's picture of the scene with the post and the crate at these places.
  const auto freshPicture = [&](engine::Vector3 postPlace, engine::Vector3 cratePlace, const std::string& name) {
    postAt = postPlace;
    crateAt = cratePlace;
    engine::Engine::Get().LoadSceneImmediately(0);
    auto session = OpenSession(320, 180);
    EXPECT_TRUE(session->ok());
    for (int i = 0; i < 40; ++i) session->Draw();
    EXPECT_TRUE(session->Screenshot((dir / name).string()));
    return load(name);
  };
  const auto differing = [](const frontend::Picture& a, const frontend::Picture& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
      for (int x = 0; x < std::min(a.width, b.width); ++x) {
        const Rgb p = At(a, x, y), q = At(b, x, y);
        n += std::abs(p.r - q.r) > 12 || std::abs(p.g - q.g) > 12 || std::abs(p.b - q.b) > 12;
      }
    return n;
  };
  const engine::Vector3 post0{-3, 2, 0}, post1{1, 2, 2}, crate0{3, 0.5f, -3}, crate1{0, 0.5f, -4};
  postAt = post0;
  crateAt = crate0;
  engine::Engine::Get().LoadSceneImmediately(0);
  {
    auto session = OpenSession(320, 180);
    ASSERT_TRUE(session->ok());
    for (int i = 0; i <= 40; ++i) {
      crate->transform().SetLocalPosition(glm::mix(crate0, crate1, static_cast<float>(i) / 40));
      session->Draw();
    }
    ASSERT_TRUE(session->Screenshot((dir / "crate-moved.png").string()));
    post->transform().SetLocalPosition(post1);
    session->Draw();
    ASSERT_TRUE(session->Screenshot((dir / "post-moved.png").string()));
  }
  const frontend::Picture crateMoved = load("crate-moved.png"), postMoved = load("post-moved.png");
  const frontend::Picture crateThere = freshPicture(post0, crate1, "crate-there.png");
  const frontend::Picture postThere = freshPicture(post1, crate1, "post-there.png");
  EXPECT_GT(differing(crateThere, postThere), 500) << "the post's move changes the picture";
  EXPECT_LE(differing(crateMoved, crateThere), 10) << "pixels where the crate's shadow was left or is missing";
  EXPECT_LE(differing(postMoved, postThere), 10) << "pixels where the post's shadow was left or is missing";
}

TEST_F(Window, KeysClicksAndFocusReachTheGame) {
  auto sessionPtr = OpenHudSession();
  ASSERT_TRUE(sessionPtr->ok());
  frontend::DesktopSession& session = *sessionPtr;
  const auto frame = [&] { ASSERT_TRUE(session.Frame(1.0 / 60)); };
  Push(KeyEvent(SDLK_w, true));
  frame();
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"OnPress_Gas"});
  Push(MouseButton(50, 25, true));
  Push(MouseButton(50, 25, false));
  frame();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnPress_Gas", "OnPress_Camera"}));
  // Switching away lets go of the held key and tells the game.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  frame();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnPress_Gas", "OnPress_Camera", "no focus", "OnRelease_Gas"}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(session.Frame(1.0 / 60)) << "closing the window ends the loop";
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
}

// The driving buttons are for the pointer: keys hide them (and still press them); every button lights
// up under the mouse and darkens while held.
TEST_F(Window, DrivingButtonsHideForKeysAndButtonsShowHoverAndPress) {
  auto sessionPtr = OpenHudSession();
  ASSERT_TRUE(sessionPtr->ok());
  frontend::DesktopSession& session = *sessionPtr;
  // Inside each button, clear of its label or icon and its rim (the driving button is round).
  struct Seen {
    Rgb gas, camera;
  };
  const auto frame = [&](const char* what) {
    EXPECT_TRUE(session.Frame(1.0 / 60)) << what;
    const std::string png = (dir / "hud.png").string();
    EXPECT_TRUE(session.Screenshot(png));
    std::string error;
    const auto shot = frontend::LoadPng(png, &error);
    EXPECT_TRUE(shot) << error;
    return shot ? Seen{At(*shot, 538, 276), At(*shot, 60, 35)} : Seen{};
  };
  const Rgb plain{46, 51, 66};  // the buttons' colour
  const auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; };

  Seen seen = frame("before any input");
  EXPECT_TRUE(near(seen.gas, plain)) << "the driving button shows until the player uses keys";
  Push(KeyEvent(SDLK_w, true));
  seen = frame("gas key held");
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"OnPress_Gas"}) << "the hidden button still takes the key";
  EXPECT_LT(seen.gas.r + seen.gas.g + seen.gas.b, 10) << "the driving button is not drawn while driving with keys";
  EXPECT_TRUE(near(seen.camera, plain)) << "a tap button such as the camera stays";
  Push(KeyEvent(SDLK_w, false));
  Push(MouseMotion(70, 62));  // over the camera button
  seen = frame("mouse over the camera button");
  EXPECT_TRUE(near(seen.gas, plain)) << "the mouse brings the driving buttons back";
  EXPECT_GT(seen.camera.r, plain.r + 30) << "hovered looks lighter";
  Push(MouseButton(70, 62, true));
  seen = frame("mouse held on the camera button");
  EXPECT_LT(seen.camera.r, plain.r - 10) << "pressed looks darker";
  Push(MouseButton(70, 62, false));
  seen = frame("mouse let go");
  EXPECT_GT(seen.camera.r, plain.r + 30) << "hovered again";
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"OnPress_Gas", "OnRelease_Gas", "OnPress_Camera"}));
}

// The speedometer's needle points where its fill says: the dial's lower left at 0, straight up at
// half, the lower right at 1 (the 600x600 dial in the middle of the canvas is 200 pixels wide here).
// A result screen after the celebration stage is put away has no camera under it: the sky is drawn.
TEST_F(Window, WithNoCameraOnTheSkyIsDrawnBehindTheScreens) {
  engine::Engine::Get().RegisterScene(0, "NoCamera",
                                      [] { engine::RenderSettings::SetSkybox(engine::LoadSky("env0-clear-day")); });
  engine::Engine::Get().LoadSceneImmediately(0);
  auto session = OpenSession(320, 180);
  ASSERT_TRUE(session->ok());
  session->Draw();
  const std::string png = (dir / "sky.png").string();
  ASSERT_TRUE(session->Screenshot(png));
  std::string error;
  const auto shot = frontend::LoadPng(png, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_GT(CountPixels(*shot, 0, 0, 320, 60, Bluish), 320 * 60 * 9 / 10) << "the sky's top, not black";
}

TEST_F(Window, SpeedNeedlePointsAtItsFill) {
  engine::Engine::Get().RegisterScene(0, "NeedleTest", [] {
    engine::GameObject* canvas = engine::UI::MakeCanvas("HUD");
    engine::Image* needle =
        engine::UI::Picture(&canvas->transform(), "SpeedNeedle", engine::UI::Placement::Centered({0, 0}, {600, 600}),
                            "ui/needle", {0.95f, 0.65f, 0.1f, 1});
    needle->type = engine::Image::Type::Filled;
    needle->fillMethod = engine::Image::FillMethod::Radial360;
  });
  engine::Engine::Get().LoadSceneImmediately(0);
  auto sessionPtr = OpenSession();
  frontend::DesktopSession& session = *sessionPtr;
  ASSERT_TRUE(session.ok());
  auto* needle = engine::Find("SpeedNeedle")->GetComponent<engine::Image>();
  const auto orange = [](Rgb c) { return c.r > 200 && c.g > 120 && c.g < 200 && c.b < 80; };
  struct Case {
    float fill;
    int x, y;  // a point along the needle, 60 pixels out from the dial's centre (320, 180)
  } cases[] = {{0, 278, 222}, {0.5f, 320, 120}, {1, 362, 222}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    needle->fillAmount = c.fill;
    session.Draw();
    const std::string png = (dir / "needle.png").string();
    ASSERT_TRUE(session.Screenshot(png));
    std::string error;
    const auto shot = frontend::LoadPng(png, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_TRUE(orange(At(*shot, c.x, c.y))) << "the needle at its fill";
    for (const Case& other : cases) {
      if (other.fill != c.fill) {
        EXPECT_FALSE(orange(At(*shot, other.x, other.y))) << "no needle at " << other.fill;
      }
    }
  }
}

// SDL's "disk" driver writes what the device plays to a file: the playing clip must be in it.
TEST_F(Window, MixesTheAudioModelToTheSoundDevice) {
  const std::filesystem::path raw = dir / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  engine::Engine::Get().RegisterScene(0, "Sound", [] {
    auto* source = engine::CreateGameObject("Music")->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Get("menuBG");
    source->loop = true;
    source->playOnAwake = true;
  });
  engine::Engine::Get().LoadSceneImmediately(0);
  {
    auto sessionPtr = OpenSession(320, 180);
    frontend::DesktopSession& session = *sessionPtr;
    ASSERT_TRUE(session.ok());
    for (int i = 0; i < 30; ++i) {  // half a second in real time: the disk driver plays at that pace
      ASSERT_TRUE(session.Frame(1.0 / 60));
      SDL_Delay(16);
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");
  const auto bytes = engine::Files::ReadAll(raw);
  ASSERT_TRUE(bytes);
  ASSERT_GT(bytes->size(), 4800u * 4) << "at least 50 ms of stereo float samples";
  std::vector<float> samples(bytes->size() / sizeof(float));
  std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.05f) << "the music was not in the output";
  EXPECT_LE(peak, 1.0f);
}

TEST_F(Window, GameScreenshotWithoutADisplay) {
  const std::string png = (dir / "game.png").string();
  ASSERT_EQ(RunGame({STUNTDRIVE_BINARY, "--data-dir", dir.path().string(), "--screenshot", png, "--frames", "5"},
                    {"SDL_AUDIODRIVER=dummy"}),
            0);
  ExpectGameScreenshot(png);
  EXPECT_TRUE(std::filesystem::exists(dir / "desktop.json")) << "the settings file is made on first start";
}

// A script's screenshot is drawn when the script ends, without a display; a script that fails
// leaves no picture.
TEST_F(Window, ScriptScreenshotIsTakenAtTheScriptsEnd) {
  struct Case {
    const char* script;
    int code;
  } cases[] = {{"frames 5\n", 0}, {"frames 5\npress OnPress_NoSuchButton\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::filesystem::path script = dir / "shot.script", png = dir / "script.png";
    std::filesystem::remove(png);
    std::ofstream(script) << c.script;
    ASSERT_EQ(RunGame({STUNTDRIVE_BINARY, "--data-dir", dir.path().string(), "--script", script.string(), "--events",
                       (dir / "events.jsonl").string(), "--screenshot", png.string()},
                      {"SDL_AUDIODRIVER=dummy"}),
              c.code);
    if (c.code == 0)
      ExpectGameScreenshot(png);
    else
      EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST_F(Window, GameScreenshotInAnXWindowUnderXvfb) {
  if (!HaveProgram("xvfb-run") || !HaveProgram("xauth")) GTEST_SKIP() << "xvfb-run and xauth are not installed";
  const std::string png = (dir / "x11.png").string();
  ASSERT_EQ(RunGame({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", STUNTDRIVE_BINARY, "--data-dir",
                     dir.path().string(), "--screenshot", png, "--frames", "5"},
                    {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}),
            0);
  ExpectGameScreenshot(png);
}

TEST_F(Window, ProvingGroundScreenshotShowsSkyGroundAndDrivingButtons) {
  const std::string png = (dir / "pg.png").string();
  ASSERT_EQ(RunGame({STUNTDRIVE_BINARY, "--data-dir", dir.path().string(), "--scene", "proving-ground", "--screenshot",
                     png, "--frames", "30"},
                    {"SDL_AUDIODRIVER=dummy"}),
            0);
  std::string error;
  const auto shot = frontend::LoadPng(png, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_GT(CountPixels(*shot, 0, 0, shot->width, 60, Bluish), shot->width * 50) << "the sky across the top";
  auto greenish = [](Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; };
  EXPECT_GT(CountPixels(*shot, 0, shot->height - 60, 60, shot->height, greenish), 1000) << "the ground at the bottom";
  EXPECT_GT(CountPixels(*shot, 0, shot->height / 2, shot->width, shot->height, White), 100) << "button labels";
}

// The gallery's quick part through the real game binary: every picture it lists exists and is neither
// blank nor near-uniform (the measure of the menu-panel window test).
TEST_F(Window, GalleryQuickPicturesAreNotBlankOrNearUniform) {
  const std::string out = (dir / "gallery").string();
  const std::string command = std::string("GALLERY_JOBS=3 sh ") + STUNTDRIVE_SOURCE_DIR + "/tools/gallery.sh --quick " +
                              STUNTDRIVE_BINARY + " " + out + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see the gallery's log";
  std::ifstream index(out + "/index.html");
  std::stringstream html;
  html << index.rdbuf();
  const std::string text = html.str();
  const std::regex image("<img src=\"([^\"]+)\"");
  int pictures = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    SCOPED_TRACE(name);
    ++pictures;
    std::string error;
    const auto shot = frontend::LoadPng(out + "/" + name, &error);
    ASSERT_TRUE(shot) << error;
    std::map<std::uint32_t, int> colours;
    int samples = 0;
    for (int y = 0; y < shot->height; y += 7)
      for (int x = 0; x < shot->width; x += 7, ++samples) ++colours[shot->Pixel(x, y)];
    EXPECT_GT(colours.size(), 8u) << "a blank picture";
    int most = 0;
    for (const auto& [colour, count] : colours) most = std::max(most, count);
    EXPECT_LT(most, samples * 6 / 10) << "one colour covers most of the picture";
  }
  EXPECT_GE(pictures, 3) << "a level's start and run, and the menu";
}
