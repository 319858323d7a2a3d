/*
 * Registers the horse scene and a prefab for each level slot, with the functions that build them.
 * BuildHorseScene makes light, horse, rider and cameras, then the holder with its buttons and
 * panels, and last the ObjectiveHandler, whose lists LoadLevels fills. The buttons reach the
 * holder and the riding controls by operation name. A level's track and props come separately from
 * BuildLevelPrefab, which looks up the horse and the pick-up prompt in the standing scene, so the
 * scene has to be built first.
 */
#include "horse/HorseScene.h"

#include <fmt/format.h>

#include "core/HorseLevelFiles.h"
#include "core/ScreenLayout.h"
#include "horse/GamePlayHolderScript.h"
#include "horse/HorseLevel.h"
#include "horse/InGameLoading.h"
#include "horse/ObjectiveHandler.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "platform/rider/FollowTarget.h"
#include "platform/rider/HorseController.h"
#include "platform/rider/RiderCamera.h"
#include "platform/rider/RidingControls.h"
#include "platform/ui/UI.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace {

// Index 3 gives "HorseLevels/level03". The registered name and the one kept in the objectives must
// be equal, so both are made here.
std::string LevelPrefab(int index) {
  return fmt::format("HorseLevels/level{:02d}", index);
}

GameObject* PosedObject(const std::string& name, const HorsePose& pose) {
  GameObject* o = engine::CreateGameObject(name);
  o->transform().SetLocalPosition(pose.position);
  o->transform().SetLocalEulerAngles({0, pose.heading, 0});
  return o;
}

GameObject* CameraObject(const std::string& name) {
  GameObject* o = engine::CreateGameObject(name);
  o->AddComponent<engine::Camera>()->farClipPlane = 1500;
  return o;
}

// A pulse for the pick-up button: the prompt the level's pick-ups switch on.
std::shared_ptr<engine::AnimatorController> PromptPulse() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "PickPrompt";
  engine::AnimatorState pulse{"Pulse", 0.8f, true, 1, {}, {}};
  // The first and last keys are equal, so the pulse repeats every 0.8 s without a jump.
  pulse.curves.push_back({"",
                          engine::AnimationCurve::Property::LocalScale,
                          {{0, Vector3(1)}, {0.4f, Vector3(1.15f)}, {0.8f, Vector3(1)}}});
  c->states.push_back(pulse);
  return c;
}

GameObject* Panel(Transform* canvas, const char* name, const char* title, Color titleColor) {
  GameObject* panel = UI::Panel(canvas, name, P::Fill(), ScreenLayout::kBackdrop);
  UI::Panel(&panel->transform(), "Window", P::Centered({0, 0}, {760, 640}), ScreenLayout::kWindow);
  // y grows downwards from the middle: the window reaches from -320 to 320 and the title sits near
  // its top. A button 100 high therefore has to stay at or above y = 270 to remain inside.
  UI::Label(&panel->transform(), "Title", P::Centered({0, -230}, {700, 100}), title, 64, titleColor);
  // Starts hidden; the holder gets the pointer and shows the panel when its moment comes.
  panel->SetActive(false);
  return panel;
}

engine::Button* PanelButton(GameObject* panel, const char* name, float y, const char* label,
                            GamePlayHolderScript* holder, const char* op) {
  // op is the name of a holder operation passed as text, so the compiler does not notice a
  // misspelt one.
  return UI::MakeButton(&panel->transform(), name, P::Centered({0, y}, {460, 100}), label, holder, op);
}

// The parts of the controls canvas that BuildHorseScene passes on to the holder; `controls` is the
// whole group of riding buttons, not one of them.
struct Hud {
  GameObject* controls = nullptr;
  GameObject* pause = nullptr;
  GameObject* jump = nullptr;
  GameObject* pick = nullptr;
};

Hud BuildControls(GamePlayHolderScript* holder, engine::HorseRider* rider) {
  Hud hud;
  GameObject* canvas = UI::MakeCanvas("HorseControls", 10);
  Transform* c = &canvas->transform();
  GameObject* buttons = UI::Element(c, "RidingButtons", P::Fill());
  // Sits on the group itself, so switching the group off takes the input handling along with the
  // buttons.
  auto* controls = buttons->AddComponent<engine::RidingControls>();
  controls->rider = rider;
  using R = engine::RidingControls;
  // A button to hold: made without a click target, then bound to one operation for the finger
  // going down and one for its lifting. HorseAutopilot finds its buttons by the down operation, so
  // a rebound button is lost to it as well.
  auto press = [&](const char* name, engine::Vector2 anchor, engine::Vector2 pos, const char* label, const char* down,
                   const char* up) {
    engine::Button* b = UI::MakeButton(&buttons->transform(), name, P::At(anchor, pos, {180, 180}), label, nullptr, "");
    b->BindPress(controls, down, up);
    return b;
  };
  // Anchor {0, 1} is the bottom left corner and {1, 1} the bottom right, so the offsets lead
  // inwards and up: steering lies under the left thumb, pace and jump under the right.
  press("TurnLeft", {0, 1}, {130, -130}, "<", R::kLeft, R::kLeftUp);
  press("TurnRight", {0, 1}, {340, -130}, ">", R::kRight, R::kRightUp);
  press("Go", {1, 1}, {-130, -130}, "GO", R::kForward, R::kForwardUp);
  press("Back", {1, 1}, {-340, -130}, "WHOA", R::kBack, R::kBackUp);
  press("Gallop", {1, 1}, {-130, -340}, "GALLOP", R::kGallop, R::kGallopUp);
  hud.jump = &press("Jump", {1, 1}, {-340, -340}, "JUMP", R::kJump, R::kJumpUp)->gameObject();
  // Mounting is a single click, so it is a plain button on the riding controls, without a press
  // and release pair.
  UI::MakeButton(&buttons->transform(), "Mount", P::At({0, 1}, {235, -340}, {220, 110}), "MOUNT", controls, R::kMount);
  hud.controls = buttons;
  // Escape pauses, as the back key of a phone would.
  hud.pause = &ScreenLayout::Cancel(UI::MakeButton(c, "PauseButton", P::At({1, 0}, {-90, 90}, {130, 110}), "II", holder,
                                                   "onpause_Button"))
                   ->gameObject();
  engine::Button* pick =
      UI::MakeButton(c, "PickButton", P::At({0.5f, 1}, {0, -200}, {300, 120}), "PICK", holder, "horsepick");
  // Has to be on the button object itself, because BuildHorseScene fetches it from there as the
  // objectives' pickPrompt.
  auto* pulse = pick->gameObject().AddComponent<engine::Animator>();
  pulse->SetController(PromptPulse());
  pulse->SetEnabled(false);
  pick->gameObject().SetActive(false);
  hud.pick = &pick->gameObject();
  return hud;
}

void BuildPanels(GamePlayHolderScript* holder, InGameLoading* loading) {
  GameObject* canvas = UI::MakeCanvas("HorsePanels", 20);
  Transform* c = &canvas->transform();
  GameObject* pause = Panel(c, "Pause_Panel", "PAUSED", Color::White());
  // The cancel key belongs to Resume here as it does to the pause button in play, so the same key
  // pauses and resumes.
  ScreenLayout::Cancel(PanelButton(pause, "Resume", -60, "RESUME", holder, "onResume_Button"));
  PanelButton(pause, "Restart", 60, "RESTART", holder, "onRestart_Button");
  PanelButton(pause, "Home", 180, "HOME", holder, "onHome_Button");
  holder->Pause_Panel = pause;

  GameObject* complete = Panel(c, "GameCompelte_Panel", "LEVEL COMPLETE", ScreenLayout::kAccent);
  // Fixed text that has to be changed by hand together with GamePlayHolderScript::kWinCoins.
  UI::Label(&complete->transform(), "Coins", P::Centered({0, -140}, {700, 60}), "+1000 COINS", 40);
  PanelButton(complete, "Next", -40, "NEXT LEVEL", holder, "onNextLevel_Button")
      ->gameObject()
      .GetComponent<engine::Image>()
      ->color = ScreenLayout::kAccent;
  // Restarting after a win has an operation of its own, apart from the onRestart_Button of the
  // other two panels.
  PanelButton(complete, "Restart", 80, "RESTART", holder, "onRestart_Sucessbutton");
  PanelButton(complete, "Home", 200, "HOME", holder, "onHome_Button");
  holder->GameCompelte_Panel = complete;

  GameObject* failed = Panel(c, "GameFailed_Panel", "LEVEL FAILED", Color{0.95f, 0.3f, 0.25f, 1});
  PanelButton(failed, "Restart", 0, "RESTART", holder, "onRestart_Button");
  PanelButton(failed, "Home", 120, "HOME", holder, "onHome_Button");
  holder->GameFailed_Panel = failed;

  // Here the canvas itself is the panel, so hiding it hides backdrop, bar and text together.
  GameObject* panel = UI::MakeCanvas("LoadingPanel", 30);
  UI::Panel(&panel->transform(), "Backdrop", P::Fill(), Color{0.08f, 0.1f, 0.07f, 1});
  UI::Label(&panel->transform(), "Caption", P::Centered({0, -80}, {900, 90}), "LOADING", 56);
  UI::Panel(&panel->transform(), "Track", P::Centered({0, 40}, {900, 40}), Color{1, 1, 1, 0.15f});
  // Lies exactly over the faint track; as a filled image it shows only the fraction in fillAmount,
  // which starts at 0.
  engine::Image* bar =
      UI::Picture(&panel->transform(), "loadingSlider", P::Centered({0, 40}, {900, 40}), "", ScreenLayout::kAccent);
  bar->type = engine::Image::Type::Filled;
  bar->fillAmount = 0.0f;
  loading->loadingSlider = bar;
  loading->loadingText = UI::Label(&panel->transform(), "loadingText", P::Centered({0, 120}, {300, 70}), "0", 44);
  panel->SetActive(false);
  holder->LoadingPanel = panel;
}

void LoadLevels(ObjectiveHandler* objectives) {
  // Each pass adds one entry to all four lists, also for a slot without content or with a refused
  // file, so index i means the same level in each. Such a slot holds an empty LevelNum and null
  // sky and spawn points.
  for (int i = 0; i < HorseLevelFiles::kLevels; ++i) {
    LevelNum entry;
    std::shared_ptr<engine::SkyMaterial> sky;
    GameObject *horseAt = nullptr, *riderAt = nullptr;
    if (HorseLevelFiles::HasContent(i)) {
      if (auto level = HorseLevels::Load(i)) {
        entry.MissionStatement = level->mission;
        // Only the prefab's name is kept; the level's objects are made when the prefab is built,
        // which reads the file again.
        entry.Levelobj = LevelPrefab(i);
        sky = engine::LoadSky(level->sky);
        horseAt = PosedObject(fmt::format("PlayerSpawnPiont{}", i), level->horse);
        riderAt = PosedObject(fmt::format("RiderSpawnpoint{}", i), level->rider);
      } else {
        engine::Log::Error("KV >> horse level refused: " + level.error());
      }
    }
    objectives->AllObjectives.push_back(entry);
    objectives->otherskybox.push_back(sky);
    objectives->PlayerSpawnPiont.emplace_back(horseAt);
    objectives->RiderSpawnpoint.emplace_back(riderAt);
  }
}

void BuildHorseScene() {
  GameObject* sun = engine::CreateGameObject("Sun");
  sun->transform().SetLocalEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>()->intensity = 1.1f;
  engine::RenderSettings::SetAmbientLight({0.5f, 0.52f, 0.5f, 1});

  const engine::RiderDescription d = engine::RiderDescription::LoadOrDefault(kHorseRiderFile);
  GameObject* horseObject = engine::CreateGameObject("Horse");
  horseObject->tag = "Player";
  engine::HorseController* horse = engine::BuildHorse(*horseObject, d);
  GameObject* riderObject = engine::CreateGameObject("Rider");
  engine::HorseRider* rider = engine::BuildRider(*riderObject, *horse, d);
  rider->startsMounted = false;  // the objectives put it on for a level with content
  auto* follow = horseObject->AddComponent<engine::FollowTarget>();
  follow->target = riderObject;
  // Starts off, or the horse would walk to its rider from the beginning; the holder gets it as
  // playerFollowTarget.
  follow->SetEnabled(false);

  GameObject* maincam = CameraObject("MainCamera");
  maincam->tag = "MainCamera";
  // Game_Failed_Collider looks for this component on the holder's maincam to stop the following,
  // so it must stay on this object.
  maincam->AddComponent<engine::RiderCamera>()->Follow(rider);
  GameObject* dummy = CameraObject("DummyCam");
  dummy->transform().SetLocalPosition({0, 12, -14});
  // Aimed after it is placed, since the direction is taken from where the camera stands.
  dummy->transform().LookAt({0, 0, 10});
  dummy->SetActive(false);
  GameObject* whistle = engine::CreateGameObject("WhistleSound");
  auto* sound = whistle->AddComponent<engine::AudioSource>();
  sound->clip = engine::AudioClips::Get("Menu_Option");
  sound->playOnAwake = true;
  whistle->SetActive(false);

  GameObject* holderObject = engine::CreateGameObject("GamePlayHolder");
  auto* holder = holderObject->AddComponent<GamePlayHolderScript>();
  auto* loading = holderObject->AddComponent<InGameLoading>();
  // The holder and the loading behaviour come first because the buttons and panels are bound to
  // them as they are made.
  const Hud hud = BuildControls(holder, rider);
  BuildPanels(holder, loading);
  holder->pick = hud.pick;
  holder->maincam = maincam;
  holder->DummyCam = dummy;
  holder->WhistleSound = whistle;
  holder->jumpbtn = hud.jump;
  // The pause button hangs on the canvas beside the riding group, so it is listed separately. The
  // pick button is left out and goes to the holder as `pick`.
  holder->Controls = {hud.controls, hud.pause};
  holder->playerFollowTarget = follow;

  GameObject* objectivesObject = engine::CreateGameObject("ObjectiveHandler");
  auto* objectives = objectivesObject->AddComponent<ObjectiveHandler>();
  objectives->Player = horseObject;
  objectives->Rider = riderObject;
  objectives->mainCamera = maincam;
  // Needs the finished controls, as the prompt is the pick button's animator.
  objectives->pickPrompt = hud.pick->GetComponent<engine::Animator>();
  LoadLevels(objectives);
}

// On a refused level the root gets no level content and the reason goes to the log.
void BuildLevelPrefab(int index, GameObject& root) {
  auto level = HorseLevels::Load(index);
  if (!level) {
    engine::Log::Error("KV >> horse level refused: " + level.error());
    return;
  }
  // The builder is given only an index and a root, so it finds the horse by type. Without a horse
  // or an ObjectiveHandler the level is still built, with null passed on for the pick-ups.
  auto* horse = engine::FindObjectOfType<engine::HorseController>();
  const ObjectiveHandler* objectives = ObjectiveHandler::instance.get();
  auto built = HorseLevels::Build(*level, &root.transform(), horse ? &horse->transform() : nullptr,
                                  objectives ? objectives->pickPrompt.get() : nullptr);
  if (!built) engine::Log::Error("KV >> horse level refused: " + built.error());
}

}  // namespace

void RegisterHorseScene() {
  engine::Engine::Get().RegisterScene(kHorseSceneIndex, kHorseSceneName, BuildHorseScene);
  // Every slot is registered, with content or not. The builder copies i because it can run after
  // this loop has ended.
  for (int i = 0; i < HorseLevelFiles::kLevels; ++i)
    engine::Resources::RegisterPrefab(LevelPrefab(i), [i](GameObject& root) { BuildLevelPrefab(i, root); });
}
