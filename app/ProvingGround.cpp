/*
 * Builds a driving test scene and turns on-screen button presses into the shared driving inputs.
 * The track, the car and then the camera and buttons are created in that order, because the rig
 * needs a finished vehicle to follow and to take the Rigidbody from. The buttons reach
 * DrivingButtons by operation name. Its handlers write the static DrivingInput values and, for the
 * two brakes, the car's drag as well. Positions come from ProvingGroundLayout, so the solid track
 * and the numbers that tests read stay in step.
 */
#include "app/ProvingGround.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDescription.h"

namespace app {

using namespace engine;

// ------------------------------------------------------------------ DrivingButtons

void DrivingButtons::Awake() {
  // These strings are the names the widgets in BuildButtons bind to, so a handler renamed here
  // must be renamed there too.
  Expose("OnPress_Gas", &DrivingButtons::OnPress_Gas);
  Expose("OnRelease_Gas", &DrivingButtons::OnRelease_Gas);
  Expose("OnPress_Brake", &DrivingButtons::OnPress_Brake);
  Expose("OnRelease_Brake", &DrivingButtons::OnRelease_Brake);
  Expose("OnPress_Handbrake", &DrivingButtons::OnPress_Handbrake);
  Expose("OnRelease_Handbrake", &DrivingButtons::OnRelease_Handbrake);
  Expose("OnPress_LeftSteer", &DrivingButtons::OnPress_LeftSteer);
  Expose("OnPress_RightSteer", &DrivingButtons::OnPress_RightSteer);
  Expose("OnRelease_Steer1", &DrivingButtons::OnRelease_Steer1);
  Expose("OnRelease_Steer2", &DrivingButtons::OnRelease_Steer2);
  Expose("OnPress_NOS", &DrivingButtons::OnPress_NOS);
  Expose("OnRelease_NOS", &DrivingButtons::OnRelease_NOS);
  Expose("OnPress_Camera", &DrivingButtons::OnPress_Camera);
}

// Does nothing when no vehicle is set or it no longer exists, so a button can still be pressed
// without a car.
void DrivingButtons::SetDrag(float drag) {
  if (Rigidbody* rb = vehicle.get()) rb->drag = drag;
}

// gasPressed records the pedal itself, apart from DrivingInput::gas, which the NOS button writes
// as well; the NOS handlers need to tell the two apart.
void DrivingButtons::OnPress_Gas() {
  gasPressed = true;
  DrivingInput::gas = 1;
}
void DrivingButtons::OnRelease_Gas() {
  gasPressed = false;
  DrivingInput::gas = 0;
}
// Braking acts twice: through the brake input and through a drag of 2 on the body, which the
// release puts back to 0.05.
void DrivingButtons::OnPress_Brake() {
  DrivingInput::brake = 1;
  SetDrag(2);
}
void DrivingButtons::OnRelease_Brake() {
  DrivingInput::brake = 0;
  SetDrag(0.05f);
}
// Unlike the other inputs, which are set to 1 or -1, this one is set to 10, so a reader must not
// assume a range of 0 to 1.
void DrivingButtons::OnPress_Handbrake() {
  DrivingInput::handbrake = 10;
  SetDrag(10);
}
void DrivingButtons::OnRelease_Handbrake() {
  DrivingInput::handbrake = 0;
  SetDrag(0.05f);
}
// Both steering buttons write the same value, -1 for left and 1 for right, so the latest press
// decides the direction.
void DrivingButtons::OnPress_LeftSteer() {
  DrivingInput::steer = -1;
}
void DrivingButtons::OnPress_RightSteer() {
  DrivingInput::steer = 1;
}
void DrivingButtons::OnRelease_Steer1() {
  DrivingInput::steer = 0;
}
void DrivingButtons::OnRelease_Steer2() {
  DrivingInput::steer = 0;
}
void DrivingButtons::OnPress_NOS() {
  DrivingInput::nos = 1;
  if (!gasPressed) DrivingInput::gas = 1;  // boost drives the vehicle by itself
  nosPressed = true;
}
void DrivingButtons::OnRelease_NOS() {
  DrivingInput::nos = 0;
  // Gas goes back to 0 only when the pedal is up. With Gas held, pressing and releasing NOS leaves
  // gas at 1 throughout; without it, gas goes from 0 to 1 and back to 0.
  if (!gasPressed) DrivingInput::gas = 0;
  nosPressed = false;
}
void DrivingButtons::OnPress_Camera() {
  if (FollowCamera* cam = followCamera.get()) cam->ChangeCamera();
}

// The inputs are static and outlive this object, so values left set here would still be read after
// the buttons are gone.
void DrivingButtons::OnDisable() {
  // As the HUD does when it goes away: nothing stays pressed.
  DrivingInput::gas = DrivingInput::brake = DrivingInput::handbrake = DrivingInput::steer = DrivingInput::nos = 0;
  gasPressed = nosPressed = false;
}

// ------------------------------------------------------------------ the scene

namespace {

using L = ProvingGroundLayout;

// Makes a solid box centred on `center`, with rotation in degrees. The object is created without a
// parent, so its local position is also its world position. The caller gets the collider.
BoxCollider* Box(const std::string& name, const Vector3& center, const Vector3& size, Color color,
                 const Vector3& eulerDeg = {}) {
  GameObject* o = CreateGameObject(name);
  o->transform().SetLocalPosition(center);
  o->transform().SetLocalEulerAngles(eulerDeg);
  auto* box = o->AddComponent<BoxCollider>();
  box->size = size;
  // What the player sees: a unit box scaled to the collider, on a child so the collider keeps scale 1.
  GameObject* mesh = CreateGameObject("Mesh", &o->transform());
  mesh->transform().SetLocalScale(size);
  mesh->AddComponent<MeshRenderer>()->material().color = color;
  return box;
}

constexpr Color kGround{0.36f, 0.52f, 0.30f, 1};
constexpr Color kConcrete{0.62f, 0.62f, 0.60f, 1};
constexpr Color kRampPaint{0.95f, 0.62f, 0.12f, 1};
constexpr Color kGate{0.20f, 0.75f, 0.95f, 1};
constexpr Color kGateBanner{0.20f, 0.75f, 0.95f, 0.45f};
constexpr Color kGateGlow{0.10f, 0.40f, 0.55f, 1};
constexpr Color kStripe{0.92f, 0.95f, 0.98f, 1};

// A part of a gate's marker: a mesh scaled on its own object; solid ones get a collider of that size.
void Marker(Transform* gate, const std::string& name, MeshKind mesh, const Vector3& at, const Vector3& size,
            Color color, Color emission, bool solid) {
  GameObject* o = CreateGameObject(name, gate);
  o->transform().SetLocalPosition(at);
  // The collider sits on the unscaled parent and takes its size directly, while the child mesh is
  // scaled. Scaling the parent instead would multiply the collider's size a second time.
  if (solid) o->AddComponent<BoxCollider>()->size = size;
  GameObject* shape = CreateGameObject("Mesh", &o->transform());
  shape->transform().SetLocalScale(size);
  auto* renderer = shape->AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  // Only the solid parts cast shadows; the banner and the stripe do not.
  renderer->castShadows = solid;
  renderer->material().color = color;
  renderer->material().emissionColor = emission;
}

// A gate is a trigger volume the car drives through, so the volume itself is not drawn: a post on
// each side (solid, outside the volume), a see-through glowing banner across the top and a stripe on
// the road show where it is.
void Gate(int number, float z) {
  constexpr float width = 16, height = 4, post = 0.3f, banner = 0.5f;
  GameObject* o = CreateGameObject("Gate" + std::to_string(number));
  o->tag = "Gate";
  // The gate's origin is the middle of its volume, so with a height of 4 it sits at y = 2 and the
  // volume reaches exactly down to the ground. The marker parts below are placed relative to this
  // centre.
  o->transform().SetLocalPosition({0, height / 2, z});
  auto* volume = o->AddComponent<BoxCollider>();
  volume->size = {width, height, L::gateThickness};
  volume->SetTrigger(true);
  Transform* t = &o->transform();
  // Half the opening plus half a post: 8 + 0.15 = 8.15. The inner face of each post is then at 8,
  // flush with the edge of the trigger volume and not inside it.
  const float postX = width / 2 + post / 2;
  for (const float side : {-1.0f, 1.0f})
    Marker(t, side < 0 ? "PostLeft" : "PostRight", MeshKind::Cylinder, {side * postX, 0, 0}, {post, height, post},
           kGate, Color::Black(), true);
  // The banner's top edge meets the volume's top: its local centre is 2 - 0.25 = 1.75, so it spans
  // 3.5 to 4 above the ground.
  Marker(t, "Banner", MeshKind::Box, {0, height / 2 - banner / 2, 0}, {width, banner, L::gateThickness}, kGateBanner,
         kGateGlow, false);
  // The local height of -1.99 is 0.01 above the ground, so the 0.02 thick stripe rests on the
  // surface.
  Marker(t, "Stripe", MeshKind::Box, {0, 0.01f - height / 2, 0}, {width, 0.02f, 0.3f}, kStripe, Color::Black(), false);
}

void BuildTrack() {
  // The slab is 1 thick with its centre at -0.5, so its top is y = 0, the level the other heights
  // are measured from. Along Z it runs from -100 to 600.
  Box("Ground", {0, -0.5f, 250}, {80, 1, 700}, kGround);
  // The ramp: a slab whose top runs from the ground at rampStart up to rampHeight.
  const float slope = std::atan2(L::rampHeight, L::rampLength);
  const float thickness = 0.5f;
  // The slab lies along the slope, so it needs the hypotenuse: for 3 up over 25 forward that is
  // about 25.18. Using 25 would leave the top short of the gap's edge.
  const float length = std::hypot(L::rampHeight, L::rampLength);
  const Vector3 topMid(0, L::rampHeight / 2, L::rampStart + L::rampLength / 2);
  // The unit normal of the sloped top, leaning back toward the approaching car. Moving the box
  // centre half a thickness against it puts the top face, not the middle of the slab, on the line
  // from the ground to rampHeight.
  const Vector3 normal(0, std::cos(slope), -std::sin(slope));
  // The pitch is negative because the far end has to rise; DownRamp uses a positive one to fall.
  Box("Ramp", topMid - normal * (thickness / 2), {12, thickness, length}, kRampPaint, {-glm::degrees(slope), 0, 0});
  // Under the ramp's top, so that a short jump does not catch the slab's end.
  const float rampEnd = L::rampStart + L::rampLength;
  // A block 2.5 high from z = 173 to 175. The slab's top is at 2.76 or more over that stretch, so
  // the block never sticks out of the driving surface.
  Box("RampSupport", {0, L::rampHeight / 2 - 0.25f, rampEnd - 1}, {12, L::rampHeight - 0.5f, 2}, kConcrete);
  // The landing deck after the gap, with a slope back down at its end.
  const float deckStart = rampEnd + L::gapLength;
  // With the layout's values the deck runs from z = 190 to 260 and its top is at 2, one below the
  // ramp's lip at 3.
  Box("LandingDeck", {0, L::deckHeight / 2, deckStart + L::deckLength / 2}, {14, L::deckHeight, L::deckLength},
      kConcrete);
  const float downLength = 20;
  const float down = std::atan2(L::deckHeight, downLength);
  const Vector3 downMid(0, L::deckHeight / 2, deckStart + L::deckLength + downLength / 2);
  // The same construction as the ramp, but the surface falls with Z, so the normal leans forward
  // and its Z part is positive.
  const Vector3 downNormal(0, std::cos(down), std::sin(down));
  Box("DownRamp", downMid - downNormal * (thickness / 2), {14, thickness, std::hypot(L::deckHeight, downLength)},
      kRampPaint, {glm::degrees(down), 0, 0});
  // The row of thin gates.
  for (int i = 0; i < L::gateCount; ++i) Gate(i + 1, L::gateStart + L::gateSpacing * static_cast<float>(i));
}

void BuildButtons(DrivingButtons* target) {
  GameObject* canvas = UI::MakeCanvas("DrivingControls", 10);
  Transform* root = &canvas->transform();
  auto press = [&](const char* name, Vector2 anchor, Vector2 pos, const char* label, const char* down, const char* up) {
    // Buttons are 180 wide and neighbours are 210 apart, which leaves 30 between them.
    Button* b = UI::MakeButton(root, name, UI::Placement::At(anchor, pos, {180, 180}), label, nullptr, "");
    // The operation names are looked up on the target, so both must be among those exposed in
    // DrivingButtons::Awake.
    b->BindPress(target, down, up);
  };
  press("LeftSteer", {0, 1}, {130, -130}, "<", "OnPress_LeftSteer", "OnRelease_Steer1");
  press("RightSteer", {0, 1}, {340, -130}, ">", "OnPress_RightSteer", "OnRelease_Steer2");
  press("Gas", {1, 1}, {-130, -130}, "GAS", "OnPress_Gas", "OnRelease_Gas");
  press("Brake", {1, 1}, {-340, -130}, "BRAKE", "OnPress_Brake", "OnRelease_Brake");
  press("Handbrake", {1, 1}, {-550, -130}, "HAND", "OnPress_Handbrake", "OnRelease_Handbrake");
  press("NOS", {1, 1}, {-130, -340}, "NOS", "OnPress_NOS", "OnRelease_NOS");
  // The camera changes once per click, so it is bound as a plain click without a release
  // operation.
  UI::MakeButton(root, "Camera", UI::Placement::At({1, 0}, {-110, 110}, {160, 120}), "CAM", target, "OnPress_Camera");
}

}  // namespace

DrivingButtons* BuildTestDriveRig(GameObject& car, VehicleController* vehicle, float farClip) {
  RenderSettings::SetSkybox(LoadSky("proving-ground"));
  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetLocalEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  GameObject* camObject = CreateGameObject("FollowCamera");
  camObject->tag = "MainCamera";
  camObject->AddComponent<Camera>()->farClipPlane = farClip;
  auto* cam = camObject->AddComponent<FollowCamera>();
  cam->SetTarget(vehicle);

  auto* buttons = CreateGameObject("DrivingButtons")->AddComponent<DrivingButtons>();
  // Taken once, here: the car must already have its Rigidbody when the rig is built, otherwise the
  // brake buttons change no drag.
  buttons->vehicle = car.GetComponent<Rigidbody>();
  buttons->followCamera = cam;
  return buttons;
}

VehicleController* BuildProvingGround() {
  BuildTrack();
  GameObject* car = CreateGameObject("Vehicle");
  car->tag = "Player";
  // The vehicle has to be complete before the rig below asks for its Rigidbody and points the
  // camera at it.
  VehicleController* vehicle = BuildVehicle(*car, VehicleDescription::LoadOrDefault("vehicles/sedan.json"));

  BuildButtons(BuildTestDriveRig(*car, vehicle, 1000));
  return vehicle;
}

void RegisterProvingGround() {
  // Only the builder is registered; the objects are created when the engine calls it for this
  // scene.
  Engine::Get().RegisterScene(kProvingGroundScene, kProvingGroundName, [] { BuildProvingGround(); });
}

}  // namespace app
