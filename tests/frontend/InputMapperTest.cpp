/*
 * Drives the input mapper with keys, pad controls and drags, and checks which HUD operations,
 * focus moves and input axes come out. The fixture builds buttons bound to a Recorder, which notes
 * the name of each operation called, so a test compares the exact order of presses and releases.
 * Input is only handed to the mapper at first; a Step then runs its Update and one engine frame,
 * and the effects are read after that. The last two tests cover the action map, the file that ties
 * each action to the operations it presses and releases.
 */
#include <gtest/gtest.h>

#include "frontend/InputMapper.h"
#include "platform/Files.h"
#include "platform/input/ActionMap.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/EngineFixture.h"

using engine::Key;
using frontend::Action;
using frontend::InputMapper;
using frontend::PadAxis;
using frontend::PadControl;
namespace UI = engine::UI;

namespace {
// The operations a Recorder answers to. A button bound to a name that is not listed here would
// leave no trace in calls, so a new operation has to be added before a test can check it.
const char* kOps[] = {"OnPress_Gas",        "OnRelease_Gas",       "OnPress_Brake",     "OnRelease_Brake",
                      "OnPress_Handbrake",  "OnRelease_Handbrake", "OnPress_LeftSteer", "OnRelease_Steer1",
                      "OnPress_RightSteer", "OnRelease_Steer2",    "OnPress_NOS",       "OnRelease_NOS",
                      "OnPress_Camera",     "OnPress_Pause",       "OnPress_Retry",     "OnPress_SkipStartAnimation",
                      "OnPress_Resume",     "OnPress_Yes",         "OnPress_No"};

// Stands behind the buttons as their target and appends the name of every operation it receives,
// in order. Screens on top of the HUD get a Recorder of their own, so a test can tell which screen
// took a press.
class Recorder : public engine::Behaviour {
 public:
  Recorder() {
    // op is captured by value because the loop variable is gone by the time a button calls the
    // operation.
    for (const char* op : kOps) Expose(op, [this, op] { calls.emplace_back(op); });
  }
  std::vector<std::string> calls;
};

// Holds the mapper, its settings and the HUD. The HUD is not built in SetUp, because some tests
// need a screen without one.
class InputMapperTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The mapper lets go of boost when the reserve is low, so the other tests start with plenty.
    engine::DrivingInput::nosValue = 100;  // a full boost reserve
  }
  void TearDown() override {
    // The driving input is static and would otherwise carry its reserve over into the next test.
    engine::DrivingInput::Reset();
    EngineTest::TearDown();
  }
  // A HUD like the game's: hold buttons for driving, click buttons for the rest.
  void BuildHud() {
    engine::Construct([&] {
      engine::GameObject* canvas = UI::MakeCanvas("HUD");
      hud = canvas->AddComponent<Recorder>();
      // Buttons are 120 or 100 wide and 150 apart, at x = 100, 250, 400 and so on. None covers
      // another, which matters because a covered button is not pressed.
      float x = 100;
      // The empty operation leaves the button without a click action; BindPress adds the separate
      // press and release calls.
      const auto hold = [&](const char* down, const char* up) {
        UI::MakeButton(&canvas->transform(), down, UI::Placement::At({0, 1}, {x, -100}, {120, 120}), "", nullptr, "")
            ->BindPress(hud, down, up);
        x += 150;
      };
      hold("OnPress_Gas", "OnRelease_Gas");
      hold("OnPress_Brake", "OnRelease_Brake");
      hold("OnPress_Handbrake", "OnRelease_Handbrake");
      hold("OnPress_LeftSteer", "OnRelease_Steer1");
      hold("OnPress_RightSteer", "OnRelease_Steer2");
      hold("OnPress_NOS", "OnRelease_NOS");
      // These have one operation for the whole click, so a tap leaves a single entry in calls.
      for (const char* op : {"OnPress_Camera", "OnPress_Pause", "OnPress_Retry", "OnPress_SkipStartAnimation"}) {
        UI::MakeButton(&canvas->transform(), op, UI::Placement::At({0, 0}, {x, 100}, {100, 100}), "", hud, op);
        x += 150;
      }
      return canvas;
    });
  }
  // Runs what the desktop loop runs once a frame: the mapper, then the engine's frame.
  void Step() {
    mapper.Update(1.0f / 60);
    Frames(1);
  }
  // Runs one frame with the key down and one after it is up, so a hold button gets both its press
  // and its release.
  void Tap(Key k) {
    mapper.Key(k, true);
    Step();
    mapper.Key(k, false);
    Step();
  }

  frontend::DesktopSettings settings;
  // Starts from the settings declared above it. A test that changes them afterwards passes them on
  // with SetSettings.
  InputMapper mapper{settings};
  Recorder* hud = nullptr;
};

using Calls = std::vector<std::string>;
}  // namespace

// Each key goes through down, held and up. The last case shows that a second default key of an
// action, UpArrow for Gas, works the same as the first.
TEST_F(InputMapperTest, DrivingKeysHoldTheHudButtonsAndLetGo) {
  BuildHud();
  struct Case {
    Key key;
    const char* press;
    const char* release;
  };
  const Case cases[] = {{Key::W, "OnPress_Gas", "OnRelease_Gas"},
                        {Key::S, "OnPress_Brake", "OnRelease_Brake"},
                        {Key::Space, "OnPress_Handbrake", "OnRelease_Handbrake"},
                        {Key::A, "OnPress_LeftSteer", "OnRelease_Steer1"},
                        {Key::D, "OnPress_RightSteer", "OnRelease_Steer2"},
                        {Key::LeftShift, "OnPress_NOS", "OnRelease_NOS"},
                        {Key::UpArrow, "OnPress_Gas", "OnRelease_Gas"}};
  for (const Case& c : cases) {
    hud->calls.clear();
    mapper.Key(c.key, true);
    Step();
    Step();  // held: no second press
    // Comparing the whole list also catches a repeated press or an early release during the second
    // frame.
    EXPECT_EQ(hud->calls, Calls{c.press}) << engine::KeyName(c.key);
    mapper.Key(c.key, false);
    Step();
    EXPECT_EQ(hud->calls, (Calls{c.press, c.release})) << engine::KeyName(c.key);
  }
}

TEST_F(InputMapperTest, TapKeysClickTheirButtons) {
  BuildHud();
  Tap(Key::C);
  Tap(Key::P);
  Tap(Key::R);
  Tap(Key::Return);
  // One entry per tap shows that letting a key go does not click the button again.
  EXPECT_EQ(hud->calls, (Calls{"OnPress_Camera", "OnPress_Pause", "OnPress_Retry", "OnPress_SkipStartAnimation"}));
}

TEST_F(InputMapperTest, GasAndSteeringAreHeldTogether) {
  BuildHud();
  mapper.Key(Key::W, true);
  Step();
  mapper.Key(Key::D, true);
  Step();
  // Only the key that went up is released; the steering key is still down and must stay held.
  mapper.Key(Key::W, false);
  Step();
  EXPECT_EQ(hud->calls, (Calls{"OnPress_Gas", "OnPress_RightSteer", "OnRelease_Gas"}));
  EXPECT_TRUE(mapper.Held(Action::Right));
}

TEST_F(InputMapperTest, ACoveredOrMissingButtonIsNotPressed) {
  BuildHud();
  engine::Construct([] {
    // The sorting order of 5 puts this canvas over the HUD, and the panel fills it, so every HUD
    // button is covered.
    engine::GameObject* cover = UI::MakeCanvas("Overlay", 5);
    UI::Panel(&cover->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.5f});
    return cover;
  });
  Tap(Key::W);
  Tap(Key::C);
  EXPECT_TRUE(hud->calls.empty()) << "the overlay takes the presses, as it would a finger's";

  // The mapper lives on through the reset while the HUD goes away, so hud must not be used from
  // here on.
  engine::Engine::Reset();
  Tap(Key::W);  // no HUD at all: nothing to press, nothing breaks
  SUCCEED();
}

TEST_F(InputMapperTest, EscapePressesTheTopmostCancelButton) {
  BuildHud();
  // BuildHud marks no button as cancel, so without this line Escape would find nothing to press.
  engine::UI::ButtonsBoundTo("OnPress_Pause").front()->cancel = true;
  Tap(Key::Escape);
  EXPECT_EQ(hud->calls, Calls{"OnPress_Pause"}) << "over the HUD alone Escape presses its pause button";

  hud->calls.clear();
  // The pause screen gets its own Recorder, so a press that went through to the HUD would show up
  // in hud->calls.
  Recorder* pause = nullptr;
  engine::Construct([&] {
    // Order 10 places the screen above the HUD. Both now have a cancel button, and only the
    // topmost may answer.
    engine::GameObject* screen = UI::MakeCanvas("Pause", 10);
    pause = screen->AddComponent<Recorder>();
    UI::Panel(&screen->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.6f});
    UI::MakeButton(&screen->transform(), "Resume", UI::Placement::Centered({0, 0}, {300, 100}), "RESUME", pause,
                   "OnPress_Resume")
        ->cancel = true;
    return screen;
  });
  Tap(Key::Escape);
  EXPECT_EQ(pause->calls, Calls{"OnPress_Resume"});
  EXPECT_TRUE(hud->calls.empty()) << "the covered pause button is not pressed";
}

// A consent question has no cancel button: Escape leaves it open, and the keyboard answers it.
TEST_F(InputMapperTest, AQuestionIsAnsweredWithTabAndEnterNotEscape) {
  Recorder* dialog = nullptr;
  engine::Construct([&] {
    engine::GameObject* screen = UI::MakeCanvas("Question", 10);
    dialog = screen->AddComponent<Recorder>();
    UI::Panel(&screen->transform(), "Shade", UI::Placement::Fill(), {0, 0, 0, 0.6f});
    UI::MakeButton(&screen->transform(), "Yes", UI::Placement::Centered({-200, 0}, {300, 100}), "YES", dialog,
                   "OnPress_Yes");
    UI::MakeButton(&screen->transform(), "No", UI::Placement::Centered({200, 0}, {300, 100}), "NO", dialog,
                   "OnPress_No");
    return screen;
  });
  Tap(Key::Escape);
  Tap(Key::Return);  // nothing has the focus yet
  EXPECT_TRUE(dialog->calls.empty());
  // With no focus set, Tab starts at the first button. RightArrow then moves to the one on the
  // right, and Tab on the last returns to the first.
  Tap(Key::Tab);
  EXPECT_EQ(UI::KeyboardFocus()->gameObject().name, "Yes");
  Tap(Key::RightArrow);
  EXPECT_EQ(UI::KeyboardFocus()->gameObject().name, "No");
  Tap(Key::Tab);  // wraps round
  EXPECT_EQ(UI::KeyboardFocus()->gameObject().name, "Yes");
  Tap(Key::Return);
  EXPECT_EQ(dialog->calls, Calls{"OnPress_Yes"});

  // The pad walks and presses the same way.
  dialog->calls.clear();
  // The focus is still on Yes after Return, so one step to the right reaches No.
  mapper.PadButton(PadControl::DPadRight, true);
  Step();
  mapper.PadButton(PadControl::DPadRight, false);
  // The focus already moved in the Step before, so the pad can let go of one control and press the
  // next within the same frame.
  mapper.PadButton(PadControl::A, true);
  Step();
  mapper.PadButton(PadControl::A, false);
  Step();
  EXPECT_EQ(dialog->calls, Calls{"OnPress_No"});
}

// The arrows are bound both to driving and to walking the focus. With driving buttons on screen,
// driving wins and the focus stays unset.
TEST_F(InputMapperTest, ArrowsDriveWhileDrivingButtonsAreOnScreen) {
  BuildHud();
  Tap(Key::UpArrow);
  EXPECT_EQ(hud->calls, (Calls{"OnPress_Gas", "OnRelease_Gas"}));
  EXPECT_EQ(UI::KeyboardFocus(), nullptr) << "the arrows steer and accelerate here; they do not walk the focus";
}

TEST_F(InputMapperTest, GamepadTriggersAndStickPassTheDeadZoneAndSensitivity) {
  BuildHud();
  mapper.PadMotion(PadAxis::RightTrigger, 0.2f);  // inside the dead zone of 0.25
  Step();
  EXPECT_TRUE(hud->calls.empty());
  mapper.PadMotion(PadAxis::RightTrigger, 0.9f);
  Step();
  EXPECT_EQ(hud->calls, Calls{"OnPress_Gas"});
  // There is no Step after the trigger is let go, so the release of Gas arrives in the next Step,
  // together with the stick's first move. Clearing calls here leaves that release as its only
  // entry.
  mapper.PadMotion(PadAxis::RightTrigger, 0);
  hud->calls.clear();

  // The dead zone is taken off and the rest stretched to the full range: (0.55 - 0.25) / (1 -
  // 0.25) = 0.4, with the sign of the stick.
  mapper.PadMotion(PadAxis::LeftX, -0.55f);  // 0.4 of the live travel: not yet a steer at sensitivity 1
  Step();
  EXPECT_EQ(hud->calls, Calls{"OnRelease_Gas"});
  EXPECT_NEAR(engine::Input::GetAxis("Horizontal"), -0.4f, 1e-4f);
  // Sensitivity 2 doubles the 0.4 to 0.8, enough for the same stick position to press the steering
  // button.
  settings.steeringSensitivity = 2;
  mapper.SetSettings(settings);
  mapper.PadMotion(PadAxis::LeftX, -0.55f);
  hud->calls.clear();
  Step();
  EXPECT_EQ(hud->calls, Calls{"OnPress_LeftSteer"});
  // The stick was never moved back to the centre, so the release can only come from the removal
  // itself.
  mapper.PadRemoved();
  Step();
  EXPECT_EQ(hud->calls, (Calls{"OnPress_LeftSteer", "OnRelease_Steer1"})) << "an unplugged pad lets go";

  hud->calls.clear();
  mapper.PadButton(PadControl::Y, true);
  Step();
  EXPECT_EQ(hud->calls, Calls{"OnPress_Camera"});
}

// No HUD is built here: the axes and key states follow the keys even when there is no button to
// press.
TEST_F(InputMapperTest, KeysTurnTheOnScreenAxesAndTypingTakesThemAway) {
  mapper.Key(Key::D, true);
  mapper.Key(Key::W, true);
  Step();
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), 1);
  EXPECT_TRUE(engine::Input::GetKey(Key::W));
  // Drops D and W, which are still down, so the readings below come only from the key pressed
  // while typing.
  mapper.ReleaseAll();
  mapper.SetTyping(true);
  mapper.Key(Key::W, true);
  Step();
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), 0);
  EXPECT_FALSE(engine::Input::GetKey(Key::W)) << "a letter typed into a field is not a key press for the game";
  mapper.SetTyping(false);
  mapper.Drag({-10, 0});  // a drag on empty screen turns the garage camera
  Step();
  // The drag of -10 in one frame becomes -0.5 on the axis. D was released earlier, so nothing else
  // adds to it.
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Horizontal"), -0.5f);
}

TEST_F(InputMapperTest, SettingsRebindTheKeys) {
  BuildHud();
  // The list is replaced, not extended, so the default keys of Gas stop working.
  settings.keys[static_cast<std::size_t>(Action::Gas)] = {"G"};
  mapper.SetSettings(settings);
  Tap(Key::W);
  EXPECT_TRUE(hud->calls.empty());
  Tap(Key::G);
  EXPECT_EQ(hud->calls, (Calls{"OnPress_Gas", "OnRelease_Gas"}));
}

TEST_F(InputMapperTest, HeldBoostLetsGoWhenTheReserveRunsOut) {
  BuildHud();
  engine::DrivingInput::nosValue = 60;
  mapper.Key(Key::LeftShift, true);
  Step();
  // 5.5 is still enough to keep the boost held, while 5 makes the mapper let go although the key
  // is down.
  engine::DrivingInput::nosValue = 5.5f;
  Step();
  EXPECT_EQ(hud->calls, Calls{"OnPress_NOS"});
  engine::DrivingInput::nosValue = 5;
  Step();
  engine::DrivingInput::nosValue = 40;  // refilled while the key is still down: no new boost yet
  Step();
  EXPECT_EQ(hud->calls, (Calls{"OnPress_NOS", "OnRelease_NOS"}));
  // Only a real release of the key arms the boost again, so the next press counts as a new one.
  // Without this rule a held key would stutter as the reserve refills.
  mapper.Key(Key::LeftShift, false);
  Step();
  mapper.Key(Key::LeftShift, true);
  Step();
  EXPECT_EQ(hud->calls, (Calls{"OnPress_NOS", "OnRelease_NOS", "OnPress_NOS"}));
}

// Reads the map from the game's content folder, so a mistake in that file fails here.
TEST(ActionMap, TheGamesMapIsValid) {
  const auto text = engine::Files::ReadAll(engine::Files::ContentFolder() / engine::ActionMap::kFile);
  ASSERT_TRUE(text);
  const engine::ActionMapLoad map = engine::ParseActionMap(*text);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(map.problems.empty()) << map.problems.front();
  const auto& gas = map.operations[static_cast<std::size_t>(Action::Gas)];
  EXPECT_EQ(gas.press, "OnPress_Gas");
  EXPECT_EQ(gas.release, "OnRelease_Gas");
  // Camera has no release operation, which makes it a click and not a hold. Back has no operation
  // at all, because it acts on the screen itself.
  EXPECT_FALSE(map.operations[static_cast<std::size_t>(Action::Camera)].hold());
  EXPECT_TRUE(map.operations[static_cast<std::size_t>(Action::Back)].press.empty());
}

TEST(ActionMap, BadEntriesAreNamedAndCostOnlyThemselves) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // In the first case the second line is two spaces, the quoted name of nine characters, a colon,
  // a space and a brace, which makes 14, so the stray comma is column 15.
  const Case cases[] = {
      {"{\n  \"actions\": {,\n}", "line 2, column 15: not valid JSON"},
      {R"({"actions": []})", "expected an object with \"actions\""},
      {R"({"actions": {"Fly": {"press": "OnPress_Fly"}}})", "actions.Fly: unknown action"},
      {R"({"actions": {"Back": {"press": "OnPress_Back"}}})", "actions.Back: acts on the screen itself"},
      {R"({"actions": {"Gas": {"release": "OnRelease_Gas"}}})", "actions.Gas: expected {\"press\": OPERATION}"},
      {R"({"actions": {"Gas": {"press": "OnPress_Gas", "release": 3}}})", "actions.Gas.release: expected"},
      {R"({"actions": {"Gas": {"press": "On Press"}}})", "actions.Gas: expected"},
      {R"({"actions": {}})", "actions.Brake: missing; the action does nothing"},
  };
  for (const Case& c : cases) {
    const engine::ActionMapLoad map = engine::ParseActionMap(c.text);
    bool found = false;
    // One text can bring several problems, since actions left out are reported as well, so the
    // expected line is searched for in the whole list.
    for (const std::string& p : map.problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.text << " -> " << (map.problems.empty() ? "no problem" : map.problems.front());
    // Gas is left out or refused in every case. An entry with a good press but a release of 3 is
    // dropped as a whole, because a button that could be pressed but not let go would stay held.
    EXPECT_TRUE(map.operations[static_cast<std::size_t>(Action::Gas)].press.empty()) << c.text;
  }
  // A good entry beside a bad one is taken.
  const auto mixed = engine::ParseActionMap(R"({"actions": {"Fly": 1, "Camera": {"press": "OnPress_Camera"}}})");
  EXPECT_EQ(mixed.operations[static_cast<std::size_t>(Action::Camera)].press, "OnPress_Camera");
}
