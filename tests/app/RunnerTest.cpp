// The headless runner: the real binary for exit codes, options and the game's own start-up, and an
// in-process run over a probe scene for every command and event kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Runner.h"
#include "core/Toolbox.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::ReadFile;

// Every line must be one JSON object starting with frame, t and kind.
std::vector<json> ParseEvents(const std::string& text) {
  // Events keep the order in which the run wrote them, which lets tests use the first and last
  // entries as the start and end of the run.
  std::vector<json> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Parsing into an ordered object keeps the keys as written, which the checks on the first
    // three keys need. With exceptions switched off, broken text gives a value that is not an
    // object, so it shows up as a test failure with the line's text and not as a throw.
    const auto ordered = nlohmann::ordered_json::parse(line, nullptr, false);
    EXPECT_TRUE(ordered.is_object()) << line;
    if (!ordered.is_object()) continue;
    auto it = ordered.begin();
    EXPECT_EQ(it.key(), "frame") << line;
    EXPECT_TRUE(it->is_number_integer()) << line;
    // The increment moves the iterator itself, so the type check that follows looks at the value
    // of the same entry.
    EXPECT_EQ((++it).key(), "t") << line;
    EXPECT_TRUE(it->is_number()) << line;
    EXPECT_EQ((++it).key(), "kind") << line;
    EXPECT_TRUE(it->is_string()) << line;
    // The line is parsed again as plain json, whose objects compare without regard to the order of
    // their keys. Tests can then compare whole events and values with literals.
    out.push_back(json::parse(line));
  }
  return out;
}

// The matches are copies in their original order, and the list is empty when there are none.
// Callers that index into it first assert its size.
std::vector<json> OfKind(const std::vector<json>& events, const std::string& kind) {
  std::vector<json> out;
  for (const json& e : events)
    if (e["kind"] == kind) out.push_back(e);
  return out;
}

// A part of the text is enough for a match: "probe: pressed" finds both "probe: pressed, net on"
// and "probe: pressed, net off". A negative check with the short form therefore rules out both.
bool Logged(const std::vector<json>& events, const std::string& text) {
  for (const json& e : OfKind(events, "log"))
    if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

// Owns one new folder for as long as the object lives. As a fixture member it is made anew for
// each test, since the test library builds a fixture object per test, so files of one test do not
// reach another.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
    // literal. The finished name is then read back from the same buffer.
    std::string pattern = (fs::temp_directory_path() / "sd-runner-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The overload with an error code does not throw when the folder cannot be removed; a throw
    // from a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// ---------------------------------------------------------------- the real binary

struct Outcome {
  // Stays at -1 until a run has finished, a value that none of the tests expects.
  int code = -1;
  std::string out, err;
  std::vector<json> events;  // from the events file (or standard output when no file was asked for)
};

// All runs within one test share dir_, and with it the game's data folder: a second Script call
// starts with whatever the first one saved there.
class BinaryTest : public ::testing::Test {
 protected:
  // Runs stuntdrive with `args`, standard input from `input`; no shell is involved.
  Outcome Exec(std::vector<std::string> args, const std::string& input = "") {
    const fs::path in = dir_.path() / "stdin", out = dir_.path() / "stdout", err = dir_.path() / "stderr";
    // The unnamed stream closes at the end of this statement, so the input is completely written
    // before the program opens the file. An empty input still leaves an empty file to read.
    std::ofstream(in) << input;
    Outcome r;
    r.code = test_support::RunGame(std::move(args), in, out, err);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  // A runner run of `script` with the fixed set-up the scenario tests use.
  Outcome Script(const std::string& script, std::vector<std::string> extra = {}) {
    const fs::path file = dir_.path() / "test.script", events = dir_.path() / "events.jsonl";
    std::ofstream(file) << script;
    // Several tests call Script repeatedly in the same folder. Without this, a run that wrote no
    // events could be judged by those of the run before it.
    fs::remove(events);
    std::vector<std::string> args{"--headless",
                                  "--data-dir",
                                  (dir_.path() / "data").string(),
                                  "--seed",
                                  "1",
                                  "--clock",
                                  "2026-01-01T12:00:00",
                                  "--script",
                                  file.string(),
                                  "--events",
                                  events.string()};
    // The extra options come after the fixed ones; the scene and development key tests pass
    // --scene and --dev this way.
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome r = Exec(args);
    r.events = ParseEvents(ReadFile(events));
    return r;
  }

  TempFolder dir_;
};

// Three outcomes are told apart: 0 when the script passes, 1 when an expect fails, 2 when a line
// cannot be read or carried out. A failed expect names its line on standard error but makes no
// "error" event, which is why its errorLine is 0.
TEST_F(BinaryTest, ExitCodesOfScripts) {
  struct Case {
    std::string script;
    int code;
    std::string message;  // on standard error, with the script's line
    int errorLine;        // line of the "error" event, 0 for none
  } cases[] = {
      {"frames 3\nexpect scene.index 0\n", 0, "", 0},
      {"frames 1\nfly away\n", 2, "test.script:2: unknown command 'fly'", 2},
      {"frames 1\n\npress OnPress_Nowhere\n", 2, "test.script:3: no active button bound to OnPress_Nowhere", 3},
      {"release OnPress_Gas\n", 2, "test.script:1: OnPress_Gas is not held", 1},
      {"expect timescale 2\nframes 5\n", 1, "test.script:1: expect timescale: expected 2, got 1", 0},
      // The calendar starts at 0001-01-01: the clock never goes before it (and never prints negative seconds).
      {"frames 1\nclock -800000d\n", 2, "test.script:2: the clock cannot move clock -800000d", 2},
  };
  for (const Case& c : cases) {
    const Outcome r = Script(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
    }
    const auto errors = OfKind(r.events, "error");
    if (c.errorLine) {
      // Asserted, not just expected, because the next line reads the first element.
      ASSERT_EQ(errors.size(), 1u) << c.script;
      EXPECT_EQ(errors[0]["line"], c.errorLine);
    } else {
      EXPECT_TRUE(errors.empty()) << c.script;
    }
  }
}

// The first line is valid and the second is not. If lines were read as they ran, the end event
// would stand at frame 60 instead of 0.
TEST_F(BinaryTest, ScriptErrorsStopBeforeTheGameStarts) {
  const Outcome r = Script("frames 60\nwait soon\n");
  EXPECT_EQ(r.code, 2);
  // The whole script is checked first: no frame ran, no scene was loaded.
  EXPECT_TRUE(OfKind(r.events, "scene").empty());
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[0]["kind"], "error");
  EXPECT_EQ(r.events[1]["kind"], "end");
  EXPECT_EQ(r.events[1]["code"], 2);
  EXPECT_EQ(r.events[1]["frame"], 0);
}

// The failing line is followed by 100 more frames, so a run that carried on would end at frame 102
// instead of 2.
TEST_F(BinaryTest, FailedExpectEndsTheRunWithItsValues) {
  const Outcome r = Script("frames 2\nexpect scene {\"index\": 1, \"name\": \"Menu\"}\nframes 100\n");
  EXPECT_EQ(r.code, 1);
  const auto failed = OfKind(r.events, "expect");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["line"], 2);
  EXPECT_EQ(failed[0]["what"], "scene");
  EXPECT_EQ(failed[0]["expected"], json({{"index", 1}, {"name", "Menu"}}));
  // The event carries the whole scene value that was found, so the index can be read from it even
  // though the expectation named both fields.
  EXPECT_EQ(failed[0]["value"]["index"], 0);
  EXPECT_EQ(r.events.back()["kind"], "end");
  EXPECT_EQ(r.events.back()["code"], 1);
  EXPECT_EQ(r.events.back()["frame"], 2);  // nothing ran after it
}

TEST_F(BinaryTest, BadOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--seed", "x"}, "--seed needs a whole number"},
      {{"--headless", "--data-dir", (dir_.path() / "d").string(), "--scene", "Nowhere"}, "no scene 'Nowhere'"},
      {{"--headless", "--script", (dir_.path() / "missing.script").string()}, "missing.script': no such file"},
      {{"--headless", "--script", dir_.path().string()}, "it is a folder"},
      {{"--headless", "--data-dir", "--events", "-"}, "--data-dir needs a folder"},
      {{"--headless", "--events", (dir_.path() / "no/such/folder/e.jsonl").string()}, "cannot write the events file"},
  };
  // Each case begins with --headless, so the failure text uses the second argument to tell them
  // apart. The pair --data-dir and --events shows that the name of another option is not taken as
  // a folder.
  for (const Case& c : cases) {
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.code, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[1] << ": " << r.err;
  }
  // Help and version are answers and not errors: they exit with 0 and go to standard output.
  const Outcome help = Exec({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  const Outcome version = Exec({"--version"});
  EXPECT_EQ(version.code, 0);
  // Compared in full, so nothing else may be printed. The version macro is a string literal that
  // the compiler joins with its neighbours.
  EXPECT_EQ(version.out, "stuntdrive " STUNTDRIVE_VERSION "\n");
}

TEST_F(BinaryTest, WithoutAScriptBootsRunsAFewFramesAndExits) {
  const Outcome r = Exec({"--headless", "--data-dir", (dir_.path() / "data").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  const auto events = ParseEvents(r.out);  // standard output by default
  const auto scenes = OfKind(events, "scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes[0]["index"], 0);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["kind"], "end");
  EXPECT_EQ(events.back()["code"], 0);
  // The default run must stop by itself after this fixed number of frames, as no script is there
  // to end it.
  EXPECT_EQ(events.back()["frame"], app::kFramesWithoutScript);
  // In the build tree the content is the one beside the program.
  const fs::path beside = fs::path(STUNTDRIVE_BINARY).parent_path() / "content";
  EXPECT_TRUE(Logged(events, "Content from " + beside.string())) << beside;
}

// A script name of "-" means standard input, which Exec fills from its second argument. The print
// reports frame 2, so it ran after both frames had finished.
TEST_F(BinaryTest, ReadsTheScriptFromStandardInput) {
  const Outcome r = Exec({"--headless", "--data-dir", (dir_.path() / "data").string(), "--script", "-"},
                         "frames 2\nprint scene.name\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const auto prints = OfKind(ParseEvents(r.out), "print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["what"], "scene.name");
  EXPECT_EQ(prints[0]["frame"], 2);
}

TEST_F(BinaryTest, SceneOptionSkipsTheStartUpSequence) {
  // Past the 15 s of the start-up sequence: it must not run once the scene was opened directly.
  const Outcome r = Script("wait 16\nexpect scene.index 1\nexpect key NoSuchKey null\n", {"--scene", "Menu"});
  EXPECT_EQ(r.code, 0) << r.err;
  const auto scenes = OfKind(r.events, "scene");
  // Scene 0 still comes first and Menu follows it. A third scene event would mean that something
  // moved the game on during the 16 seconds.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["index"], 0);
  EXPECT_EQ(scenes[1]["index"], 1);
  for (const json& s : OfKind(r.events, "screen")) EXPECT_NE(s["path"], "UI/PrivacyPolicy");
}

TEST_F(BinaryTest, DevelopmentKeysOnlyWithDev) {
  // F1 runs game time at 4 times normal speed, but only in a --dev run.
  const std::string script = "key F1 down\nframes 2\nkey F1 up\nprint timescale\n";
  // The same script runs without the option and then with it. It prints after the two frames with
  // F1 down, which gives the game time to react to the key.
  for (bool dev : {false, true}) {
    const Outcome r = Script(script, dev ? std::vector<std::string>{"--dev"} : std::vector<std::string>{});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto prints = OfKind(r.events, "print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["value"], dev ? 4.0 : 1.0) << "dev " << dev;
  }
}

// ---------------------------------------------------------------- every command and event, in process

constexpr int kProbeScene = 90;

// Records what the runner's commands reach, and makes one event of every kind on request.
class Probe : public engine::Behaviour {
 public:
  // Exposes each handler under the name that the scene's controls are bound to and that the
  // script's commands use; the three must agree. Handlers that capture this read the fields when
  // called, so BuildProbeScene can fill them in after adding the component.
  Probe() {
    Expose("OnPress_Probe", std::function<void()>([] {
             // Read at the moment of the press, so the same button logs "net on" before the
             // script's "net off" command and "net off" after it.
             const bool net = engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
             engine::Log::Info(std::string("probe: pressed, net ") + (net ? "on" : "off"));
           }));
    // This text must not appear in the log: it would mean that a click went through the cover.
    Expose("OnPress_Covered", std::function<void()>([] { engine::Log::Info("probe: covered button clicked"); }));
    Expose("OnPress_GasDown", std::function<void()>([] { engine::Log::Info("probe: gas down"); }));
    Expose("OnPress_GasUp", std::function<void()>([] { engine::Log::Info("probe: gas up"); }));
    // The slider's value becomes the time scale, so "expect timescale 0.5" shows that the value
    // given by the script arrived.
    Expose("OnSlide", std::function<void(float)>([](float v) { engine::Time::SetTimeScale(v); }));
    Expose("OnToggle", std::function<void(bool)>([this](bool on) { flag->SetActive(on); }));
    // The typed text is copied to another object, where the script can read it back with "expect
    // text NameLabel". Nothing happens when no object has that name.
    Expose("OnName", std::function<void(const std::string&)>([](const std::string& name) {
             if (auto* o = engine::Find("NameLabel")) o->GetComponent<engine::Text>()->text = name;
           }));
    Expose("OnPress_Events", std::function<void()>([this] { MakeEvents(); }));
    Expose("OnPress_QuitGame", std::function<void()>([] { engine::Application::Quit(); }));
    // 10 m/s times 3.6 is 36 km/h, the value that the script expects from vehicle.speed.
    Expose("OnPress_Drive", std::function<void()>([this] { car->SetVelocity({0, 0, 10}); }));
    Expose("OnPress_Close", std::function<void()>([] { engine::Log::Info("probe: closed"); }));
  }

  // These stay null until BuildProbeScene sets them. OnToggle, OnPress_Drive and MakeEvents use
  // them without a check, so they need the complete scene.
  engine::AudioSource* sfx = nullptr;
  engine::AudioSource* music = nullptr;
  engine::GameObject* flag = nullptr;  // no components: found by name only through its parent
  engine::Rigidbody* car = nullptr;

  void Update() override {
    // Both checks react to the change and not to the held state. The script runs a frame after
    // each key command so that Update gets to see it.
    if (engine::Input::GetKeyDown(engine::Key::W)) engine::Log::Info("probe: W down");
    if (engine::Input::GetKeyUp(engine::Key::W)) engine::Log::Info("probe: W up");
  }
  void OnApplicationFocus(bool focused) override {
    engine::Log::Info(std::string("probe: focus ") + (focused ? "on" : "off"));
  }
  void OnApplicationQuit() override { engine::Log::Info("probe: quit"); }

 private:
  // Makes link, save, analytics, sound, music and screen events in one press. It relies on the
  // clip and the prefab that SetUp registers.
  void MakeEvents() {
    engine::Application::OpenURL("https://example.com/stunt");
    // Must be refused: the test expects a log line about it and still just one link event, the one
    // for the web address.
    engine::Application::OpenURL("file:///etc/passwd");
    // A failed assertion returns from this method at once, so the events below it would be missing
    // as well.
    ASSERT_TRUE(engine::Files::WriteAtomically(engine::Files::DataFolder() / "probe.txt", "x").ok());
    engine::Analytics::Get().CustomEvent("probe");
    const engine::AudioClip* clip = engine::AudioClips::Get("probeClip");
    // The one-shot on Sfx is expected back as a "sound" event, and the looping clip on Music as a
    // "music" event.
    sfx->PlayOneShot(clip);
    music->clip = clip;
    music->loop = true;
    music->Play();
    // Creating the screen and destroying it straight away gives both of its phases, "created" and
    // "destroyed", from one press.
    engine::Destroy(engine::Resources::Instantiate("UI/RunnerProbe"));
  }
};

void BuildProbeScene() {
  using engine::UI::Placement;
  engine::GameObject* root = engine::UI::MakeCanvas("ProbeCanvas");
  Probe* probe = root->AddComponent<Probe>();
  engine::Transform* t = &root->transform();
  engine::UI::MakeButton(t, "ProbeButton", Placement::Centered({-600, 0}, {200, 100}), "Probe", probe, "OnPress_Probe");
  engine::UI::MakeButton(t, "CoveredButton", Placement::Centered({-300, 0}, {200, 100}), "Covered", probe,
                         "OnPress_Covered");
  // Made after the button and larger than it: the cover spans x from -500 to -100 and y from -150
  // to 150, the button x from -400 to -200 and y from -50 to 50. No part of the button is left to
  // click. ProbeButton ends at x -500, where the cover begins.
  engine::UI::Panel(t, "Cover", Placement::Centered({-300, 0}, {400, 300}), engine::Color::Black());
  // Has no click operation of its own, just a pair for down and up. The script names the down
  // operation for both hold and release, and the release is expected to reach OnPress_GasUp.
  engine::UI::MakeButton(t, "Gas", Placement::Centered({0, 300}, {200, 100}), "Gas", nullptr, "")
      ->BindPress(probe, "OnPress_GasDown", "OnPress_GasUp");
  engine::UI::MakeButton(t, "EventsButton", Placement::Centered({300, 300}, {200, 100}), "Events", probe,
                         "OnPress_Events");
  // Runs from 0 to 1 and starts at 1, which matches the normal time scale.
  engine::UI::MakeSlider(t, "Speed", Placement::Centered({0, 0}, {300, 40}), 0, 1, 1, probe, "OnSlide");
  engine::UI::MakeToggle(t, "FlagToggle", Placement::Centered({300, 0}, {60, 60}), true, probe, "OnToggle");
  engine::UI::MakeInputField(t, "Name", Placement::Centered({0, -300}, {400, 80}), "", probe, "OnName");
  // OnName looks this label up by name, so renaming it here would break the "type" check.
  engine::UI::Label(t, "NameLabel", Placement::Centered({400, -300}, {400, 80}), "");
  probe->flag = engine::CreateGameObject("Flag", t);
  // Three different numbers, so that swapped axes would fail the script's check of Flag's
  // position.
  probe->flag->transform().SetPosition({1, 2, 3});
  engine::UI::MakeButton(t, "QuitButton", Placement::Centered({600, -300}, {200, 100}), "Quit", probe,
                         "OnPress_QuitGame");
  engine::UI::MakeButton(t, "DriveButton", Placement::Centered({600, 300}, {200, 100}), "Drive", probe,
                         "OnPress_Drive");
  // Escape's button: the screen's close button, marked as its cancel.
  engine::UI::MakeButton(t, "CloseButton", Placement::Centered({-600, 300}, {200, 100}), "Close", probe,
                         "OnPress_Close")
      ->cancel = true;
  // A vehicle body without wheels, floating towards a trigger gate 5 m ahead.
  engine::GameObject* car = engine::CreateGameObject("ProbeCar");
  probe->car = car->AddComponent<engine::Rigidbody>();
  // Keeps the car level with the gate while the script works through its earlier commands.
  probe->car->useGravity = false;
  car->AddComponent<engine::BoxCollider>();
  // The script presses W and afterwards expects the car still at z 0, so the controller must not
  // act on driving input. The speed comes from OnPress_Drive alone.
  car->AddComponent<engine::VehicleController>()->readDrivingInput = false;
  engine::GameObject* gate = engine::CreateGameObject("Gate");
  gate->tag = "Finish";
  // At 10 m/s the car covers about 10 m in the script's one second wait, so it enters the gate and
  // also leaves it. The script first sets the time scale back to 1: at 0.5 the car would get about
  // 5 m far and stop within the gate.
  gate->transform().SetPosition({0, 0, 5});
  // As a trigger the gate lets the car pass and reports it. Its tag and its name are what the test
  // expects in the event.
  gate->AddComponent<engine::BoxCollider>()->SetTrigger(true);
  probe->sfx = engine::CreateGameObject("Sfx")->AddComponent<engine::AudioSource>();
  probe->music = engine::CreateGameObject("Music")->AddComponent<engine::AudioSource>();
}

class InProcessRunnerTest : public ::testing::Test {
 protected:
  // The engine, the input and the toolbox are shared by the whole process, so they are reset
  // before the probe's clip, prefab and scene are registered. The registrations must come before
  // RunScript, which opens the scene by name.
  void SetUp() override {
    engine::Engine::Reset();
    engine::Input::Reset();
    Toolbox::ResetForTests();
    engine::AudioClips::Register({"probeClip", "", 1.0f});
    engine::Resources::RegisterPrefab("UI/RunnerProbe", [](engine::GameObject& root) { engine::UI::AddCanvas(root); });
    engine::Engine::Get().RegisterScene(kProbeScene, "RunnerProbe", BuildProbeScene);
  }
  // Leaves no probe objects or registered state for tests that run later in the same process.
  void TearDown() override {
    engine::Engine::Reset();
    Toolbox::ResetForTests();
  }

  // Fills the options directly instead of parsing a command line, and runs the whole game loop
  // within this call. It replaces events and errors, so both describe the latest run.
  int RunScript(const std::string& script) {
    std::ofstream(dir_.path() / "probe.script") << script;
    app::RunnerOptions o;
    o.boot.dataDir = (dir_.path() / "data").string();
    o.boot.seed = 1;
    // The script's clock checks start from this time. The few frames before the first check add
    // less than a second; then "wait 1" and "+1d2h" lead from 12:00:00 to 14:00:01 on the next
    // day.
    o.boot.clock = engine::DateTime::Parse("2026-01-01T12:00:00", engine::DateTimeKind::Local);
    o.scene = "RunnerProbe";
    o.script = (dir_.path() / "probe.script").string();
    o.events = (dir_.path() / "events.jsonl").string();
    // Collects what the real program would write to standard error, so that a failing test can
    // show it.
    std::ostringstream err;
    const int code = app::RunHeadless(o, err);
    errors = err.str();
    events = ParseEvents(ReadFile(o.events));
    return code;
  }

  TempFolder dir_;
  std::vector<json> events;
  std::string errors;
};

TEST_F(InProcessRunnerTest, EveryCommandKindReachesTheGame) {
  // The order matters in several places: the net changes between two presses of the same button,
  // the time scale returns to 1 before the car drives, and the frames after quit are there to
  // prove that they do not run.
  const std::string script = R"(# every command kind of the runner
print scene
press OnPress_Probe
press OnPress_Covered     # under the cover: the cover takes the click
net off
press OnPress_Probe
hold OnPress_GasDown
frames 3
release OnPress_GasDown
slider OnSlide 0.5
expect timescale 0.5
toggle OnToggle off
expect object.active Flag false
toggle OnToggle on
expect object Flag {"active": true, "position": {"x": 1, "y": 2, "z": 3}}
type OnName "Ada #1"
expect text NameLabel "Ada #1"
key W down
frames 1
key W up
frames 1
key Escape down
frames 1
key Escape up
focus off
focus on
expect clock 2026-01-01T12:00:00
wait 1
clock +1d2h
expect clock "2026-01-02T14:00:01"
clock set 2026-03-04T05:06:07
print clock
press OnPress_Events
expect object.position.z ProbeCar 0
print vehicle
slider OnSlide 1
press OnPress_Drive
wait 1
expect vehicle.speed 36
expect key NoSuchKey null
quit
frames 100
)";
  // Asserted because the checks below mean little after a run that stopped early; the runner's
  // message is shown with the failure.
  ASSERT_EQ(RunScript(script), 0) << errors;

  // The probe scene was opened at once after scene 0.
  const auto scenes = OfKind(events, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["index"], 0);
  EXPECT_EQ(scenes[1]["index"], kProbeScene);
  EXPECT_EQ(scenes[1]["name"], "RunnerProbe");

  const auto prints = OfKind(events, "print");
  ASSERT_FALSE(prints.empty());
  EXPECT_EQ(prints[0]["what"], "scene");
  // Printing "scene" without a field gives the whole object, and the first print already sees the
  // probe scene.
  EXPECT_EQ(prints[0]["value"], json({{"index", kProbeScene}, {"name", "RunnerProbe"}}));

  EXPECT_TRUE(Logged(events, "probe: pressed, net on"));
  EXPECT_TRUE(Logged(events, "probe: pressed, net off"));
  EXPECT_FALSE(Logged(events, "probe: covered button clicked"));
  EXPECT_TRUE(Logged(events, "probe: gas down"));
  EXPECT_TRUE(Logged(events, "probe: gas up"));
  EXPECT_TRUE(Logged(events, "probe: W down"));
  EXPECT_TRUE(Logged(events, "probe: W up"));
  EXPECT_TRUE(Logged(events, "probe: closed")) << "Escape presses the cancel button, as on the desktop";
  EXPECT_TRUE(Logged(events, "probe: focus off"));
  EXPECT_TRUE(Logged(events, "probe: focus on"));
  EXPECT_TRUE(Logged(events, "probe: quit"));

  // Held for the 3 frames between hold and release (plus the frames those two ran).
  long downFrame = 0, upFrame = 0;
  for (const json& e : OfKind(events, "log")) {
    if (e["text"] == "probe: gas down") downFrame = e["frame"];
    if (e["text"] == "probe: gas up") upFrame = e["frame"];
  }
  EXPECT_EQ(upFrame - downFrame, 4);

  // Stays false when no clock was printed at all, so a missing print fails just like a wrong time.
  bool clockPrinted = false;
  for (const json& p : prints)
    if (p["what"] == "clock") clockPrinted = p["value"] == "2026-03-04T05:06:07";
  EXPECT_TRUE(clockPrinted);

  // One event of each kind from the probe's button.
  const auto links = OfKind(events, "link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["url"], "https://example.com/stunt");
  EXPECT_TRUE(Logged(events, "Refused to open link 'file:///etc/passwd'"));
  // One matching save is enough, as the game may write other files during the run. The analytics
  // check below works the same way.
  bool probeSaved = false;
  for (const json& s : OfKind(events, "save")) probeSaved |= s["file"] == "probe.txt";
  EXPECT_TRUE(probeSaved);
  bool analytics = false;
  for (const json& a : OfKind(events, "analytics")) analytics |= a["type"] == "custom" && a["event"] == "probe";
  EXPECT_TRUE(analytics);
  const auto sounds = OfKind(events, "sound"), music = OfKind(events, "music");
  ASSERT_FALSE(sounds.empty());
  // Just the last sound is compared, so sounds played before the probe's do not matter.
  EXPECT_EQ(sounds.back()["clip"], "probeClip");
  EXPECT_EQ(sounds.back()["output"], "Sfx");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back()["clip"], "probeClip");
  EXPECT_EQ(music.back()["output"], "Music");
  // Collected as a list so that a missing, repeated or swapped phase fails, while other screens
  // are left out.
  std::vector<std::string> screenPhases;
  for (const json& s : OfKind(events, "screen"))
    if (s["path"] == "UI/RunnerProbe") screenPhases.push_back(s["phase"]);
  EXPECT_EQ(screenPhases, (std::vector<std::string>{"created", "destroyed"}));

  // The vehicle drove through the gate: in and out once, with the gate's tag.
  const auto triggers = OfKind(events, "trigger");
  ASSERT_EQ(triggers.size(), 2u);
  // Frame and time are copied from the event itself because their exact values are not fixed here.
  // All other keys must match, and an extra key would fail too.
  EXPECT_EQ(triggers[0], json({{"frame", triggers[0]["frame"]},
                               {"t", triggers[0]["t"]},
                               {"kind", "trigger"},
                               {"tag", "Finish"},
                               {"object", "Gate"},
                               {"phase", "enter"},
                               {"vehicle", "ProbeCar"}}));
  EXPECT_EQ(triggers[1]["phase"], "exit");
  EXPECT_LT(triggers[0]["frame"], triggers[1]["frame"]);

  // The run ended at quit: the frames after it never ran, and the game was told.
  const auto quits = OfKind(events, "quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0]["by"], "script");
  EXPECT_EQ(events.back()["kind"], "end");
  // The end event has the frame of the quit, so the 100 frames after it added nothing.
  EXPECT_EQ(events.back()["frame"], quits[0]["frame"]);

  // Frames are 1/60 s of real time: t follows the frame count.
  for (const json& e : events) EXPECT_NEAR(e["t"].get<double>(), e["frame"].get<double>() / 60.0, 0.001) << e;
}

TEST_F(InProcessRunnerTest, WhenTheGameQuitsLaterChecksStillRunButNoFrames) {
  // After the quit the scene check passes and the time scale check fails, since the scale is still
  // 1. That gives exit code 1, which shows that checks after a quit still count.
  EXPECT_EQ(RunScript("press OnPress_QuitGame\nframes 100\npress OnPress_Probe\nexpect scene.index 90\n"
                      "expect timescale 3\n"),
            1);
  const auto quits = OfKind(events, "quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0]["by"], "game");
  EXPECT_EQ(quits[0]["line"], 2);
  EXPECT_TRUE(Logged(events, "probe: quit"));
  EXPECT_FALSE(Logged(events, "probe: pressed"));
  EXPECT_EQ(OfKind(events, "expect").size(), 1u);  // the failing check after the quit still ran
  EXPECT_EQ(events.back()["frame"], quits[0]["frame"]);
}

}  // namespace
