// The desktop renderer's frame time at 1280x720 under Xvfb: 300 boxes, one vehicle, a sky with sun
// and shadows, and a full-screen menu over it; then the busiest shipped level driven by the autopilot. With no display
// it starts itself again under xvfb-run (Debian: xvfb, xauth); `bench_render --screenshot FILE` saves one frame of the
// scene instead.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelTest.h"
#include "frontend/Desktop.h"
#include "gameplay/Autopilot.h"
#include "gameplay/LevelContent.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

extern char** environ;

namespace {

using namespace engine;

GameObject* menu = nullptr;
Light* sunLight = nullptr;

void BuildScene() {
  auto sky = std::make_shared<SkyMaterial>();
  sky->kind = SkyMaterial::Kind::Procedural;
  sky->top = {0.18f, 0.38f, 0.78f, 1};
  sky->horizon = {0.78f, 0.84f, 0.9f, 1};
  sky->bottom = {0.32f, 0.3f, 0.28f, 1};
  sky->sunDirection = {0.4f, -0.5f, 0.75f};
  RenderSettings::SetSkybox(sky);
  RenderSettings::Current().fog = true;

  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetLocalRotation(LookRotation(glm::normalize(Vector3(0.4f, -0.7f, 0.6f))));
  sunLight = sun->AddComponent<Light>();

  CreateMesh(nullptr, "Ground", MeshKind::Box, {0, -0.5f, 60}, {160, 1, 220}, {0.35f, 0.5f, 0.3f, 1});
  for (int i = 0; i < 300; ++i) {  // a field of crates and pillars along the track
    const float x = static_cast<float>((i % 20) - 10) * 6 + ((i / 20) % 2 ? 3.0f : 0.0f);
    const float z = static_cast<float>(i / 20) * 9 + 8;
    if (std::abs(x) < 6) continue;
    const float h = 1 + static_cast<float>((i * 37) % 5);
    CreateMesh(nullptr, "Crate" + std::to_string(i), MeshKind::Box, {x, h / 2, z}, {2, h, 2},
               {0.4f + 0.1f * static_cast<float>(i % 5), 0.3f + 0.05f * static_cast<float>(i % 7), 0.25f, 1});
  }
  CreateMesh(nullptr, "Ramp", MeshKind::Wedge, {0, 1, 40}, {8, 2, 12}, {0.85f, 0.55f, 0.15f, 1});
  MeshRenderer* flag = CreateMesh(nullptr, "Flag", MeshKind::Quad, {4, 4, 30}, {3, 2, 1}, Color::White());
  flag->material().texture = "flags/USFlag";
  CreateMesh(nullptr, "Pole", MeshKind::Cylinder, {2.4f, 2.5f, 30}, {0.15f, 5, 0.15f}, {0.8f, 0.8f, 0.8f, 1});

  // The vehicle: a body, a cabin and four wheels.
  GameObject* car = CreateGameObject("Vehicle");
  car->transform().SetLocalPosition({0, 0, 14});
  CreateMesh(&car->transform(), "Body", MeshKind::Box, {0, 0.7f, 0}, {1.9f, 0.6f, 4.2f}, {0.8f, 0.1f, 0.1f, 1});
  MeshRenderer* cabin = CreateMesh(&car->transform(), "Cabin", MeshKind::Box, {0, 1.25f, -0.3f}, {1.6f, 0.55f, 2},
                                   {0.15f, 0.2f, 0.3f, 1});
  cabin->material().emissionColor = {0.05f, 0.08f, 0.12f, 1};
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.3f, 1.4f})
      CreateMesh(&car->transform(), "Wheel", MeshKind::Cylinder, {sx, 0.38f, sz}, {0.76f, 0.3f, 0.76f},
                 {0.08f, 0.08f, 0.08f, 1}, {0, 0, 90});

  GameObject* cam = CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().SetLocalPosition({-3, 3.2f, 6});
  cam->transform().LookAt({0, 1, 16});
  cam->AddComponent<Camera>()->farClipPlane = 400;

  // A full-screen menu: a shade, a title, buttons, a slider, a toggle and a radial gauge.
  menu = UI::MakeCanvas("Menu");
  UI::Panel(&menu->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.45f});
  UI::Label(&menu->transform(), "Title", UI::Placement::At({0.5f, 0}, {0, 120}, {1400, 160}), "STUNT DRIVE", 110,
            Color::Yellow())
      ->bold = true;
  const char* labels[] = {"PLAY", "GARAGE", "STORE", "SETTINGS", "DAILY REWARD", "MORE GAMES"};
  for (int i = 0; i < 6; ++i)
    UI::MakeButton(
        &menu->transform(), labels[i],
        UI::Placement::At({0.5f, 0},
                          {static_cast<float>(i % 2 == 0 ? -260 : 260), 320.0f + 130.0f * static_cast<float>(i / 2)},
                          {460, 110}),
        labels[i], nullptr, "");
  UI::MakeSlider(&menu->transform(), "Music", UI::Placement::At({0.5f, 1}, {0, -170}, {700, 40}), 0, 1, 0.4f);
  UI::MakeToggle(&menu->transform(), "Sound", UI::Placement::At({0.5f, 1}, {420, -170}, {60, 60}), true);
  Image* gauge = UI::Picture(&menu->transform(), "Gauge", UI::Placement::At({1, 1}, {-160, -160}, {200, 200}),
                             "ui/circle", {0.2f, 0.9f, 0.4f, 1});
  gauge->type = Image::Type::Filled;
  gauge->fillMethod = Image::FillMethod::Radial360;
  gauge->fillAmount = 0.7f;
  UI::Picture(&menu->transform(), "Flag", UI::Placement::At({0, 1}, {160, -140}, {240, 160}), "flags/f15");
}

frontend::DesktopSession* session = nullptr;

// CPU time of every thread of the process (the renderer's own threads included): unlike the wall clock,
// it hardly moves when other programs share the machine.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Draws and shows a frame per iteration, each timed until it is on screen; counts the median.
void TimeFrames(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    session->Draw();
    session->WaitForGpu();
    session->Present();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    times.push_back(s);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2] * 1000;
}

void RenderFrame(benchmark::State& state) {
  const bool withMenu = state.range(0) != 0, withShadows = state.range(1) != 0;
  menu->SetActive(withMenu);
  sunLight->shadows = withShadows;
  TimeFrames(state);
  state.SetLabel(std::string("300 boxes, vehicle, sky") + (withShadows ? ", shadows" : "") +
                 (withMenu ? ", full-screen menu" : ""));
}
// {menu, shadows}: the first is the game's heaviest case.
BENCHMARK(RenderFrame)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// One layer of the lit shader over the whole picture, and nothing else: a wall just in front of the
// camera, no sky, no UI. What any scene pays at least once per pixel at 1280x720, with and without a
// picture and the shadow tap (run under LP_PERF=no_shade for the rasteriser's part alone).
void OneLayer(benchmark::State& state) {
  const bool withPicture = state.range(0) != 0, withShadows = state.range(1) != 0;
  menu->SetActive(false);
  sunLight->shadows = withShadows;
  std::vector<MeshRenderer*> hidden;
  for (MeshRenderer* r : MeshRenderer::All())
    if (r->enabled) {
      r->enabled = false;
      hidden.push_back(r);
    }
  Camera* cam = Camera::main();
  const Camera::Clear clear = cam->clearFlags;
  cam->clearFlags = Camera::Clear::SolidColor;
  MeshRenderer* wall =
      CreateMesh(&cam->transform(), "Wall", MeshKind::Box, {0, 0, 3}, {20, 12, 1}, {0.6f, 0.6f, 0.6f, 1});
  if (withPicture) wall->material().texture = "surface/road";
  TimeFrames(state);
  state.SetLabel(std::string("one full-screen layer") + (withPicture ? ", picture" : "") +
                 (withShadows ? ", shadow tap" : ""));
  Destroy(&wall->gameObject());
  Engine::Get().Tick(1.0 / 60);  // the wall goes at the end of the frame
  cam->clearFlags = clear;
  for (MeshRenderer* r : hidden) r->enabled = true;
}
// {picture, shadows}
BENCHMARK(OneLayer)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// The busiest shipped level (the most mesh renderers, scenery and all) as its level test scene, with the
// autopilot driving: the scene of the renderer's bound. Built once, after the boxes' benchmarks.
void LoadBusiestLevel() {
  app::RegisterLevelTestScenes();
  int best = -1;
  std::size_t most = 0;
  for (int mode = 0; mode < 2; ++mode)
    for (int index = 0; index < 20; ++index) {
      if (!LevelContent::LoadRecipe(mode, index)) continue;
      const int scene = app::kLevelTestFirstScene + mode * 20 + index;
      Engine::Get().LoadSceneImmediately(scene);
      const std::size_t meshes = MeshRenderer::AllVisible().size();
      if (meshes > most) {
        most = meshes;
        best = scene;
      }
    }
  if (best < 0) return;
  Engine::Get().LoadSceneImmediately(best);
  Autopilot::SetOn(true);
  for (int i = 0; i < 150; ++i) Engine::Get().Tick(1.0 / 60);  // past the stop line, driving
}

// The median frame the renderer must hold on the busiest level (1280x720, llvmpipe, LP_NUM_THREADS=2).
constexpr double kLevelFrameBoundMs = 8;

// cpu_ms: the CPU time of every thread of the process in one frame; submit_ms: the time of the drawing
// calls alone (building the frame), before waiting for it to be rasterised.
void LevelFrame(benchmark::State& state) {
  static bool loaded = false;
  if (!loaded) {
    LoadBusiestLevel();
    loaded = true;
  }
  std::vector<double> times, cpu, submit;
  double triangles = 0, shadowTriangles = 0, drawCalls = 0;
  for (auto _ : state) {
    Engine::Get().Tick(1.0 / 60);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessCpuSeconds();
    session->Draw();
    const frontend::DesktopSession::DrawCounts counts = session->lastDrawCounts();
    triangles += counts.triangles;
    shadowTriangles += counts.shadowTriangles;
    drawCalls += counts.drawCalls;
    submit.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    session->WaitForGpu();
    session->Present();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu.push_back(ProcessCpuSeconds() - c0);
    state.SetIterationTime(s);
    times.push_back(s);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpu.begin(), cpu.end());
  if (!times.empty()) state.counters["median_ms"] = times[times.size() / 2] * 1000;
  if (!cpu.empty()) state.counters["cpu_ms"] = cpu[cpu.size() / 2] * 1000;
  std::sort(submit.begin(), submit.end());
  if (!submit.empty()) state.counters["submit_ms"] = submit[submit.size() / 2] * 1000;
  state.counters["meshes"] = static_cast<double>(MeshRenderer::AllVisible().size());
  const double n = std::max<double>(1, static_cast<double>(times.size()));
  state.counters["triangles"] = triangles / n;  // a frame's, handed to the GL, of them the shadow map's:
  state.counters["shadow_tris"] = shadowTriangles / n;
  state.counters["draws"] = drawCalls / n;
  const double median = times.empty() ? 0 : times[times.size() / 2] * 1000;
  state.SetLabel(fmt::format("busiest level: {}, median frame {:.1f} ms: {} the {:.0f} ms bound",
                             SceneManager::GetActiveScene().name, median,
                             median <= kLevelFrameBoundMs ? "holds" : "over", kLevelFrameBoundMs));
}
// Registered after RenderFrame, so it runs last: it replaces the boxes' scene.
BENCHMARK(LevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Starts this program again under xvfb-run; returns its exit code, or -1 when that cannot be done.
int RerunUnderXvfb(int argc, char** argv) {
  std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  args.emplace_back(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]));
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("STUNTDRIVE_BENCH_UNDER_XVFB", "1", 1);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, cargv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
      screenshot = argv[++i];
    else
      rest.push_back(argv[i]);
  }
  const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  if (!display && !std::getenv("STUNTDRIVE_BENCH_UNDER_XVFB")) {
    const int rc = RerunUnderXvfb(argc, argv);
    if (rc >= 0) return rc;
    std::cerr << "bench_render: no display and no xvfb-run; measuring with SDL's offscreen driver\n";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

  char folder[] = "/tmp/stuntdrive-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  Files::SetDataFolder(folder);  // default settings, and none of the player's own files touched
  Engine::Get().RegisterScene(0, "RenderBench", BuildScene);
  Engine::Get().LoadSceneImmediately(0);
  Engine::Get().Tick(1.0 / 60);

  int rc = 0;
  {
    frontend::DesktopOptions options;
    options.frames = 1;  // no vsync, no frame cap
    frontend::DesktopSession s(options);
    if (!s.ok()) return 1;
    session = &s;
    s.Draw();  // the first frame compiles the shaders: not measured
    s.Present();
    if (!screenshot.empty()) {
      s.Draw();
      rc = s.Screenshot(screenshot) ? 0 : 1;
    } else {
      int n = static_cast<int>(rest.size());
      benchmark::Initialize(&n, rest.data());
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    session = nullptr;
  }
  std::filesystem::remove_all(folder);
  return rc;
}
