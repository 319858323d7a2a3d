/*
 * Builds the gameplay scene and its HUD in code, object by object, and hands the builders to the
 * engine to run when they are needed. RegisterGameplayScene registers the HUD under "UI/HUD"
 * first, because the scene builder instantiates it by that name. The scene builder makes the
 * cameras, stores them in the controller's fields, then adds the HUD and the levels manager.
 * Widgets are tied to their handlers by method name, so a renamed handler must be renamed in the
 * strings here too. Parts that appear later in a run are built inactive and switched on by their
 * owners.
 */
#include "gameplay/GameplayScene.h"

#include <string>

#include "core/DevKeys.h"
#include "core/ScreenLayout.h"
#include "gameplay/CameraLookAtPlayer.h"
#include "gameplay/CarSettingsDebugger.h"
#include "gameplay/CountdownHandler.h"
#include "gameplay/GameplayController.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/HUDListner.h"
#include "gameplay/LevelContent.h"
#include "gameplay/LevelRunHooks.h"
#include "gameplay/LevelsManager.h"
#include "gameplay/TrackBuilder.h"
#include "gameplay/TutorialListner.h"
#include "gameplay/VehicleTemplates.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/FollowCamera.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace UI = engine::UI;
using P = engine::UI::Placement;

// The base for the other canvases of the scene: the revive panel uses 14 and the countdown 15,
// which keeps both apart from the HUD's 10.
constexpr int kHudOrder = 10;
constexpr Color kPanel{0, 0, 0, 0.45f};
constexpr Color kBoost{0.2f, 0.75f, 1, 1};

// ---------------------------------------------------------------- the HUD

engine::Button* PressButton(engine::Transform* parent, const char* name, P placement, const char* label,
                            HUDListner* hud, const char* down, const char* up) {
  // No click target is given, because a held control has to report both moments: `down` when
  // pressed and `up` when let go.
  engine::Button* b = UI::MakeButton(parent, name, placement, label, nullptr, "");
  b->BindPress(hud, down, up);
  return b;
}

// Makes a message that starts hidden and returns its object, so the HUD can show it by switching
// it on. All of them start at the same centred place; a caller that needs another one moves it
// afterwards.
GameObject* Flash(engine::Transform* parent, const char* name, const char* text, Color color) {
  engine::Text* label = UI::Label(parent, name, P::Centered({0, -220}, {900, 120}), text, 72, color);
  label->bold = true;
  label->gameObject().SetActive(false);
  return &label->gameObject();
}

void BuildTuningPanel(GameObject& root, CarSettingsDebugger* debugger) {
  GameObject* panel =
      UI::Panel(&root.transform(), "SettingsObj", P::At({0, 0.5f}, {330, 0}, {620, 900}), ScreenLayout::kWindow);
  engine::Transform* t = &panel->transform();
  UI::Label(t, "Title", P::At({0.5f, 0}, {0, 50}, {560, 60}), "TUNING", 44);
  struct Row {
    const char* label;
    // A pointer to member lets the one loop below fill a different field of the debugger for each
    // row.
    engine::InputField* CarSettingsDebugger::*field;
    const char* op;
  };
  const Row rows[] = {
      {"Engine torque", &CarSettingsDebugger::engineTorque, "Set_EngineTorque"},
      {"Brake torque", &CarSettingsDebugger::brakeTorque, "Set_BrakeTorque"},
      {"Max speed", &CarSettingsDebugger::maxspeed, "Set_MaxSpeed"},
      {"Engine inertia", &CarSettingsDebugger::engineInertia, "Set_EngineInertia"},
      {"Steer angle", &CarSettingsDebugger::steerAngle, "Set_MaxSteerAngle"},
      {"Steer sensitivity", &CarSettingsDebugger::steeringSensitivity, "Set_SteerSensitivity"},
      {"Down force", &CarSettingsDebugger::downForce, "Set_Downforce"},
      {"Sideways friction", &CarSettingsDebugger::sidewayFriction, "Set_SidewayFriction"},
  };
  // Rows are 80 apart from 120, so the eighth sits at 680 and y leaves the loop at 760. The toggle
  // then goes to 770, clear of the close button, which is anchored to the bottom of the 900-high
  // panel. A ninth row would push the toggle down to 850 and into that button.
  float y = 120;
  for (const Row& row : rows) {
    UI::Label(t, std::string(row.label) + "Label", P::At({0, 0}, {150, y}, {280, 60}), row.label, 28, Color::White(),
              engine::Text::Align::Left);
    // `op` serves twice, as the element's name and as the debugger method that the field calls.
    debugger->*row.field = UI::MakeInputField(t, row.op, P::At({0, 0}, {450, y}, {280, 60}), "", debugger, row.op);
    y += 80;
  }
  debugger->autoGetToggle =
      UI::MakeToggle(t, "AutoGetValues", P::At({0, 0}, {150, y + 10}, {60, 60}), false, debugger, "Set_AutoGetValues");
  UI::Label(t, "AutoGetLabel", P::At({0, 0}, {360, y + 10}, {320, 60}), "Apply on spawn", 28);
  // Passes false to the same method that the TUNE button calls with true, so one handler both
  // opens and closes the panel.
  UI::MakeButton(t, "CloseTuning", P::At({0.5f, 1}, {0, -60}, {260, 80}), "CLOSE", debugger, "SettingsObjStatus",
                 false);
  debugger->SettingsObj = panel;
  panel->SetActive(false);
}

// The tutorial: one step per driving control, each pointing at its button.
GameObject* BuildTutorial(engine::Transform* t) {
  GameObject* panel = UI::Element(t, "TutorialPanel", P::Fill());
  engine::Transform* p = &panel->transform();
  // The backdrop covers the whole screen; as a raycast target it could take the presses meant for
  // the driving buttons.
  UI::Panel(p, "TutorialBackdrop", P::Fill(), {0, 0, 0, 0.35f})->GetComponent<engine::Image>()->raycastTarget = false;
  auto* tutorial = panel->AddComponent<TutorialListner>();
  GameObject* box = UI::Panel(p, "Description", P::Centered({0, -150}, {900, 300}), ScreenLayout::kWindow);
  tutorial->descriptionObj = box;
  tutorial->descriptionHeadingTxt =
      UI::Label(&box->transform(), "Heading", P::At({0.5f, 0}, {0, 30}, {840, 70}), "", 48);
  tutorial->descriptionBodyTxt = UI::Label(&box->transform(), "Body", P::At({0.5f, 0}, {0, 100}, {840, 80}), "", 34);
  // Below the body text, not over it.
  UI::MakeButton(&box->transform(), "Okay", P::At({0.5f, 1}, {0, -30}, {240, 80}), "OKAY", tutorial, "OnPress_Okay");
  struct Step {
    const char* name;
    Vector2 anchor, at;
    const char* heading;
    const char* body;
  };
  // The offsets follow the buttons placed in BuildHud: the gas arrow is 130 above GAS at (-130,
  // -130), the steer arrow's 235 is the middle of 130 and 340, and the NOS arrow is 170 to the
  // left of its button. If a button moves, its step has to move with it.
  const Step steps[] = {
      {"StepGas", {1, 1}, {-130, -260}, "GAS", "Hold GAS to drive forward."},
      {"StepSteer", {0, 1}, {235, -260}, "STEER", "Hold < or > to steer."},
      {"StepNos", {1, 1}, {-300, -340}, "NOS", "Press NOS for a boost; it drives by itself."},
  };
  for (const Step& step : steps) {
    engine::Text* arrow =
        UI::Label(p, step.name, P::At(step.anchor, step.at, {200, 90}), "v", 80, ScreenLayout::kAccent);
    arrow->gameObject().SetActive(false);
    // The four lists are parallel: entry i of each belongs to step i. That is why a null
    // voice-over is pushed as well, and why a new step must add to all four.
    tutorial->steps.push_back(&arrow->gameObject());
    tutorial->stepDescriptionHeadingVal.push_back(step.heading);
    tutorial->stepDescriptionBodyVal.push_back(step.body);
    tutorial->stepVoiceover.push_back(nullptr);
  }
  panel->SetActive(false);
  return panel;
}

void BuildHud(GameObject& root) {
  UI::AddCanvas(root, kHudOrder);
  engine::Transform* t = &root.transform();
  // Both components are added before any widget, since the widgets below are bound to these
  // pointers.
  auto* debugger = root.AddComponent<CarSettingsDebugger>();
  auto* hud = root.AddComponent<HUDListner>();

  // The cinematic bars, shown while the driving buttons are hidden: flush with the top and bottom edges
  // (an element is placed by its anchor point).
  GameObject* bars = UI::Element(t, "CinematicBars", P::Fill());
  // Anchor 0 gives the top bar and 1 the bottom one; the zero offset keeps each against its edge.
  for (const float anchor : {0.0f, 1.0f}) {
    auto* bar = UI::Panel(&bars->transform(), anchor == 0 ? "TopBar" : "BottomBar",
                          P::At({0.5f, anchor}, {0, 0}, {1920, 140}), Color::Black())
                    ->GetComponent<engine::Image>();
    bar->raycastTarget = false;
  }
  hud->cinematicEffect = bars;

  // Read-outs: coins top left, time and lives top centre, speed and boost bottom centre.
  auto backing = [&](const char* name, P placement) {
    // Backings are decoration only, so they are kept from catching presses.
    UI::Panel(t, name, placement, kPanel)->GetComponent<engine::Image>()->raycastTarget = false;
  };
  backing("CoinsPanel", P::At({0, 0}, {40, 40}, {340, 90}));
  UI::Picture(t, "CoinIcon", P::At({0, 0}, {60, 57}, {56, 56}), "ui/coin", Color::White())->raycastTarget = false;
  hud->scoreTxt = UI::Label(t, "CoinsText", P::At({0, 0}, {135, 50}, {230, 70}), "0", 44, Color::White(),
                            engine::Text::Align::Left);
  backing("TimePanel", P::At({0.5f, 0}, {0, 40}, {260, 90}));
  hud->timeTxt = UI::Label(t, "TimeText", P::At({0.5f, 0}, {0, 50}, {240, 70}), "00:00", 52);
  backing("LivesPanel", P::At({0.5f, 0}, {-330, 40}, {330, 90}));
  UI::Label(t, "LivesLabel", P::At({0.5f, 0}, {-420, 55}, {140, 60}), "LIVES", 34);
  // The starting text matches the controller's default of 3 lives; GameplayController::SetLives
  // passes later values to the HUD. The count, the slash and the total are placed 40 apart, at
  // -325, -285 and -245.
  hud->livesTxt = UI::Label(t, "LivesText", P::At({0.5f, 0}, {-325, 50}, {60, 70}), "3", 44);
  UI::Label(t, "LivesOf", P::At({0.5f, 0}, {-285, 50}, {30, 70}), "/", 40);
  hud->totalLivesTxt = UI::Label(t, "TotalLivesText", P::At({0.5f, 0}, {-245, 50}, {60, 70}), "3", 44);
  UI::Picture(t, "Speedometer", P::At({0.5f, 1}, {0, -40}, {250, 250}), "ui/speedometer", Color::White())
      ->raycastTarget = false;
  // The needle sweeps the dial's 270 degrees as its fill goes from 0 to 1 (frontend/UiDrawer.h).
  engine::Image* needle =
      UI::Picture(t, "SpeedNeedle", P::At({0.5f, 1}, {0, -40}, {250, 250}), "ui/needle", ScreenLayout::kAccent);
  // The needle has the same placement and size as the dial picture, so the fill turns about the
  // dial's centre. Changing one means changing the other.
  needle->type = engine::Image::Type::Filled;
  needle->fillMethod = engine::Image::FillMethod::Radial360;
  needle->fillAmount = 0;
  needle->raycastTarget = false;
  hud->speedNeedle = needle;
  hud->speedVal = UI::Label(t, "SpeedText", P::At({0.5f, 1}, {0, -120}, {260, 90}), "0", 80);
  UI::Label(t, "SpeedUnit", P::At({0.5f, 1}, {0, -60}, {200, 50}), "KM/H", 32);
  UI::Panel(t, "BoostGaugeBack", P::At({0.5f, 1}, {0, -25}, {420, 22}), kPanel)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  // At 412 wide against the 420 of its back, the gauge leaves a rim of 4 on each side.
  engine::Image* gauge = UI::Picture(t, "BoostGauge", P::At({0.5f, 1}, {0, -25}, {412, 16}), "", kBoost);
  gauge->type = engine::Image::Type::Filled;
  gauge->fillAmount = 0;
  gauge->raycastTarget = false;
  hud->nosImg = gauge;

  // The driving buttons.
  GameObject* controls = UI::Element(t, "CarControls", P::Fill());
  // The driving buttons share this parent so that they can be hidden together. Pause, Skip and
  // Next Car hang from the root instead and stay visible when it is switched off.
  engine::Transform* c = &controls->transform();
  // The 180-wide buttons are 210 apart, which leaves gaps of 30. Each steering side has its own
  // release handler, so the HUD can tell which of the two was let go.
  PressButton(c, "LeftSteer", P::At({0, 1}, {130, -130}, {180, 180}), "<", hud, "OnPress_LeftSteer",
              "OnRelease_Steer1");
  PressButton(c, "RightSteer", P::At({0, 1}, {340, -130}, {180, 180}), ">", hud, "OnPress_RightSteer",
              "OnRelease_Steer2");
  PressButton(c, "Gas", P::At({1, 1}, {-130, -130}, {180, 180}), "GAS", hud, "OnPress_Gas", "OnRelease_Gas");
  PressButton(c, "Brake", P::At({1, 1}, {-340, -130}, {180, 180}), "BRAKE", hud, "OnPress_Brake", "OnRelease_Brake");
  PressButton(c, "Handbrake", P::At({1, 1}, {-550, -130}, {180, 180}), "HAND", hud, "OnPress_Handbrake",
              "OnRelease_Handbrake");
  PressButton(c, "NOS", P::At({1, 1}, {-130, -340}, {180, 180}), "NOS", hud, "OnPress_NOS", "OnRelease_NOS");
  // Camera and Retry act once per click, so they are plain buttons with no release handler.
  UI::MakeButton(c, "Camera", P::At({1, 0}, {-290, 70}, {140, 100}), "CAM", hud, "OnPress_Camera");
  UI::MakeButton(c, "Retry", P::At({1, 0}, {-470, 70}, {140, 100}), "RETRY", hud, "OnPress_Retry");
  hud->carControlsPanel = controls;

  hud->pauseBtn = UI::MakeButton(t, "Pause", P::At({1, 0}, {-110, 70}, {140, 100}), "II", hud, "OnPress_Pause");
  hud->skipStartCinematicBtn =
      UI::MakeButton(t, "Skip", P::At({1, 0.5f}, {-60, -120}, {240, 100}), "SKIP", hud, "OnPress_SkipStartAnimation");
  hud->NextCarButton =
      &UI::MakeButton(t, "NextCar", P::At({0, 0.5f}, {120, 0}, {200, 100}), "NEXT CAR", hud, "OnPress_NextCar")
           ->gameObject();
  hud->NextCarButton->SetActive(false);

  hud->checkPointImage = Flash(t, "CheckPointImage", "CHECKPOINT!", {0.3f, 1, 0.4f, 1});
  hud->CoinEffectImage = Flash(t, "CoinEffectImage", "+ COINS", Color::Yellow());
  hud->BoostPointerImage = Flash(t, "BoostPointerImage", "PRESS NOS  >>", kBoost);
  // Moved from the shared message place to the lower right, so that its arrow points towards the
  // NOS button.
  hud->BoostPointerImage->GetComponent<engine::RectTransform>()->SetAnchoredPosition({560, 200});

  hud->tutorialPanel = BuildTutorial(t);
  // Built in every run, even when no button opens it, so the debugger's input fields are always
  // filled in.
  BuildTuningPanel(root, debugger);
  // The tuning panel's button, for development runs only (--dev).
  if (engine::FindObjectOfType<DevKeys>())
    UI::MakeButton(t, "Tuning", P::At({0, 0}, {470, 60}, {160, 80}), "TUNE", debugger, "SettingsObjStatus", true);
}

// ---------------------------------------------------------------- the scene

engine::Camera* AddCamera(GameObject* o, float depth) {
  // The depth decides which active camera is drawn on top. The crash camera's 20 beats the follow
  // camera's 10, so LookAtCamera can switch it on while the follow camera's object stays active.
  // The clip distance is only a start for the main camera: the controller's Start sets it to 300,
  // or to 1000 in free mode.
  auto* cam = o->AddComponent<engine::Camera>();
  cam->depth = depth;
  cam->farClipPlane = 1000;
  return cam;
}

GameObject* BuildCountdown() {
  GameObject* countdown = UI::MakeCanvas("Countdown", kHudOrder + 5);
  auto* handler = countdown->AddComponent<CountdownHandler>();
  // The list order is the order of showing, so "GO!" must stay last: the last entry is the one
  // that starts the driving.
  for (const char* digit : {"3", "2", "1", "GO!"}) {
    engine::Text* label = UI::Label(&countdown->transform(), std::string("Countdown") + digit,
                                    P::Centered({0, -80}, {600, 300}), digit, 220, ScreenLayout::kAccent);
    label->bold = true;
    label->gameObject().SetActive(false);
    handler->countdownObj.push_back(&label->gameObject());
  }
  // Hidden until GameplayController::LevelStartWithTimer_Handling switches it on.
  countdown->SetActive(false);
  return countdown;
}

// RevivePlayer shows this panel, and ReviveHold hides it again two seconds later.
GameObject* BuildRevivePanel() {
  GameObject* panel = UI::MakeCanvas("RevivePanel", kHudOrder + 4);
  UI::Label(&panel->transform(), "ReviveText", P::Centered({0, -200}, {900, 120}), "GET READY!", 80,
            ScreenLayout::kAccent);
  panel->SetActive(false);
  return panel;
}

void BuildGameplayScene() {
  GameObject* sun = engine::CreateGameObject("Sun");
  sun->transform().SetLocalEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();

  GameObject* camObject = engine::CreateGameObject("FollowCamera");
  camObject->tag = "MainCamera";
  engine::Camera* mainCamera = AddCamera(camObject, 10);
  auto* follow = camObject->AddComponent<engine::FollowCamera>();

  GameObject* lookAt = engine::CreateGameObject("CameraLookAtPlayer");
  AddCamera(lookAt, 20);
  auto* watcher = lookAt->AddComponent<CameraLookAtPlayer>();
  // Only a starting place; LookAtCamera moves this camera to the follow camera's pose each time it
  // is switched on.
  lookAt->transform().SetLocalPosition({0, 12, -10});
  lookAt->SetActive(false);

  GameObject* rigObject = engine::CreateGameObject("CinematicCamera");
  auto* rig = rigObject->AddComponent<engine::CinematicCameraRig>();
  rigObject->SetActive(false);

  GameObject* controllerObject = engine::CreateGameObject("GameplayController");
  auto* game = controllerObject->AddComponent<GameplayController>();
  controllerObject->AddComponent<LevelRunHooks>();
  // Awake touches none of these fields, but Start reads the cameras and the skies, so they must be
  // filled in before Start runs.
  game->cameraController = follow;
  game->camCine = rig;
  game->cameraLookAtController = watcher;
  game->my_camera = mainCamera;
  game->countdownTimer = BuildCountdown();
  game->RevivePanel = BuildRevivePanel();
  // The position in this list is the environment number that the controller's Start looks up, so
  // the order matters. A sky that fails to load should still hold its place, and Start passes over
  // a null entry.
  for (const char* sky : {"env0-clear-day", "env1-sunset", "env2-night", "env3-overcast", "env4-desert"})
    game->skyboxes.push_back(engine::LoadSky(sky));

  // The HUD comes from the registered builder. If none is returned, the scene is still completed
  // without it.
  GameObject* hud = engine::Resources::Instantiate("UI/HUD");
  if (hud)
    if (auto* h = hud->GetComponent<HUDListner>()) h->followCam = follow;

  // Created last, when the controller, the cameras and the HUD already exist.
  engine::CreateGameObject("LevelsManager")->AddComponent<LevelsManager>();
}

}  // namespace

// Kept apart from the scene's own registration, so the HUD, dialogs and vehicle templates can be
// registered without it.
void RegisterGameplayScreens() {
  engine::Resources::RegisterPrefab("UI/HUD", BuildHud);
  RegisterGameplayDialogs();
  RegisterVehicleTemplates();
}

void RegisterGameplayScene() {
  RegisterGameplayScreens();
  // The shipped levels: content/levels/ read and built by the level content (docs/levels.md).
  LevelsManager::SetLevelSource({LevelContent::LoadLevels, LoadAndBuildLevel, LoadAndBuildFreeMap});
  // Only hands over the builder; no scene object is made by this function itself. By now the
  // prefabs and the level source that the scene relies on are in place.
  engine::Engine::Get().RegisterScene(kGameplaySceneIndex, kGameplaySceneName, BuildGameplayScene);
}
