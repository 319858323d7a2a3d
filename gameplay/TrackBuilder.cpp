#include "gameplay/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "core/CommonMethods.h"
#include "gameplay/AnimateHeli.h"
#include "gameplay/AnimateMaterial.h"
#include "gameplay/AnimationAirepllane.h"
#include "gameplay/EmptySceneryBehaviours.h"
#include "gameplay/HeroStunt.h"
#include "gameplay/Particle_Handler.h"
#include "gameplay/Props.h"
#include "gameplay/Rotate.h"
#include "gameplay/Rotate_Circle.h"
#include "gameplay/RotatingRamp.h"
#include "gameplay/SkyMatchedGround.h"
#include "gameplay/Texture_Move.h"
#include "gameplay/TrackMover.h"
#include "gameplay/VehicleEffects.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

using K = TrackSegment::Kind;
using LevelContent::SegmentPlacement;

// How a surface looks: a tint over one of the procedural pictures (content/textures/surfaces.json),
// repeated every `repeat` metres along the piece (docs/art.md).
struct Surface {
  Color tint;
  const char* texture;
  float repeat;
};
constexpr Surface kRoad{{1, 1, 1, 1}, "surface/road", 8};
constexpr Surface kRampPaint{{1, 1, 1, 1}, "surface/ramp", 4};
constexpr Surface kPlatformSurface{{1, 1, 1, 1}, "surface/platform", 4};
constexpr Color kPlatform{0.25f, 0.55f, 0.85f, 1};
constexpr Color kPad{1, 1, 1, 1};
constexpr Color kGround{1, 1, 1, 1};
constexpr Color kCoin{1.0f, 0.82f, 0.15f, 1};
constexpr Color kBoost{1.0f, 0.35f, 0.10f, 1};
constexpr Color kStripe{0.92f, 0.95f, 0.98f, 1};
constexpr float kSlab = 1;        // road thickness
constexpr float kGateHeight = 4;  // trigger gates across the road
constexpr float kGateDepth = 1;   // along the track: thin gates are swept, but a metre costs nothing

// A hero stunt's performance is seen from the vehicle (its trigger handler meets the "HeroStunt" mark),
// so the level hands its figure to the player's vehicle once there is one, and to each vehicle after a
// change of vehicle.
class HeroStuntRig : public Behaviour {
 public:
  GameObject* hero = nullptr;
  Transform* startPos = nullptr;
  Transform* targetPos = nullptr;

  void Update() override {
    if (vehicle_ || Time::frameCount() % 30 != 0) return;
    vehicle_ = FindObjectOfType<VehicleController>();
    if (!vehicle_) return;
    for (HeroStunt* stunt : vehicle_->gameObject().GetComponents<HeroStunt>())
      if (stunt->hero == hero) return;
    auto* stunt = vehicle_->gameObject().AddComponent<HeroStunt>();
    stunt->hero = hero;
    stunt->startPos = startPos;
    stunt->targetPos = targetPos;
  }

 private:
  Ref<VehicleController> vehicle_;  // null again when the vehicle is replaced
};

// A glow of the colour, for emission.
Color Dim(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, 1};
}

struct Builder {
  const LevelRecipe& recipe;
  GameObject* root = nullptr;
  Transform* track = nullptr;
  int pieces = 0;

  Transform* At(GameObject* o, const Vector3& p, float heading, float pitch = 0) {
    o->transform().SetLocalPosition(p);
    o->transform().SetLocalRotation(Euler(pitch, heading, 0));
    return &o->transform();
  }

  GameObject* Mesh(Transform* parent, const std::string& name, MeshKind kind, const Vector3& at, const Vector3& size,
                   Color color, Color emission = Color::Black()) {
    GameObject* o = CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->material().color = color;
    r->material().emissionColor = emission;
    return o;
  }

  // A solid box: the collider on the object (scale 1), its mesh on a child.
  GameObject* Solid(Transform* parent, const std::string& name, const Vector3& centre, const Vector3& size,
                    float heading, float pitch, Color color) {
    GameObject* o = CreateGameObject(name, parent);
    At(o, centre, heading, pitch);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isStatic = true;  // never moves: the physics world reads it once
    Mesh(&o->transform(), "Mesh", MeshKind::Box, {0, 0, 0}, size, color);
    return o;
  }

  // Paints a mesh with a surface picture, repeated `across` times over its width and `along` over its length.
  static void Paint(GameObject* mesh, const char* texture, float across, float along) {
    Material& m = mesh->GetComponent<MeshRenderer>()->material();
    m.texture = texture;
    m.textureScale = {across, along};
  }

  // Road from a to b (tops of the road on the centre line), straight, possibly sloped.
  GameObject* Road(const std::string& name, const Vector3& a, const Vector3& b, float heading, const Surface& surface,
                   float extra = 0.05f, float width = 0) {
    const Vector3 d = b - a;
    const float run = std::hypot(d.x, d.z);
    const float pitch = -glm::degrees(std::atan2(d.y, run));
    const Quaternion q = Euler(pitch, heading, 0);
    const Vector3 normal = q * Vector3(0, 1, 0);
    const float length = glm::length(d) + extra;
    GameObject* o = Solid(track, name, (a + b) * 0.5f - normal * (kSlab / 2),
                          {width > 0 ? width : recipe.roadWidth, kSlab, length}, heading, pitch, surface.tint);
    Paint(&o->transform().Find("Mesh")->gameObject(), surface.texture, 1, length / surface.repeat);
    return o;
  }

  // A trigger volume across the road, drawn as two posts, a see-through banner and a stripe.
  GameObject* Gate(const std::string& name, const std::string& tag, const Vector3& at, float heading,
                   Color color = {0.20f, 0.75f, 0.95f, 1}) {
    GameObject* o = CreateGameObject(name, track);
    o->tag = tag;
    At(o, at + Vector3(0, kGateHeight / 2, 0), heading);
    auto* volume = o->AddComponent<BoxCollider>();
    volume->SetTrigger(true);
    volume->isStatic = true;
    volume->size = {recipe.roadWidth, kGateHeight, kGateDepth};
    Transform* t = &o->transform();
    const float postX = recipe.roadWidth / 2 + 0.3f;
    for (const float side : {-1.0f, 1.0f}) {
      GameObject* post = CreateGameObject(side < 0 ? "PostLeft" : "PostRight", t);
      post->transform().SetLocalPosition({side * postX, 0, 0});
      Paint(Mesh(&post->transform(), "Mesh", MeshKind::Cylinder, {0, 0, 0}, {0.3f, kGateHeight, 0.3f}, color),
            "surface/bands", 1, 1);
    }
    Color banner = color;
    banner.a = 0.45f;
    auto* b = Mesh(t, "Banner", MeshKind::Box, {0, kGateHeight / 2 - 0.25f, 0}, {recipe.roadWidth, 0.5f, 0.1f}, banner,
                   Dim(color, 0.5f));
    b->GetComponent<MeshRenderer>()->castShadows = false;
    Mesh(t, "Stripe", MeshKind::Box, {0, 0.01f - kGateHeight / 2, 0}, {recipe.roadWidth, 0.02f, 0.3f}, kStripe)
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
    return o;
  }

  // A plain trigger volume with no markers (fail zones under the track).
  GameObject* Volume(Transform* parent, const std::string& name, const std::string& tag, const Vector3& centre,
                     const Vector3& size, float heading) {
    GameObject* o = CreateGameObject(name, parent);
    o->tag = tag;
    At(o, centre, heading);
    auto* volume = o->AddComponent<BoxCollider>();
    volume->SetTrigger(true);
    volume->isStatic = true;  // on a mover it rides with the body instead
    volume->size = size;
    return o;
  }

  GameObject* CameraObject(Transform* parent, const std::string& name, const Vector3& at, const Vector3& lookAt) {
    GameObject* o = CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    o->transform().LookAt(lookAt);
    o->AddComponent<Camera>();
    o->SetActive(false);
    return o;
  }

  std::string Numbered(const char* what) { return what + std::to_string(++pieces); }

  // ---------------------------------------------------------------- the segments

  void Curve(const TrackSegment& s, const SegmentPlacement& p) {
    const float side = s.angle > 0 ? 1.0f : -1.0f;
    const Vector3 centre = p.start + LevelContent::Right(p.heading) * (side * s.radius);
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(s.angle) / 8)));
    const float dh = s.angle / static_cast<float>(steps);
    // Chords overlap so the outer edge has no notch between them.
    const float overlap = recipe.roadWidth * std::tan(glm::radians(std::abs(dh)) / 2) + 0.1f;
    for (int k = 0; k < steps; ++k) {
      const float h0 = p.heading + dh * static_cast<float>(k), h1 = h0 + dh;
      const Vector3 a = centre - LevelContent::Right(h0) * (side * s.radius);
      const Vector3 b = centre - LevelContent::Right(h1) * (side * s.radius);
      Road(Numbered("Curve"), a, b, (h0 + h1) / 2, kRoad, overlap);
    }
  }

  void Mover(const TrackSegment& s, const SegmentPlacement& p) {
    GameObject* o = CreateGameObject(Numbered("MovingPlatform"), track);
    const Vector3 centre = (p.start + p.end) * 0.5f - Vector3(0, kSlab / 2, 0);
    At(o, centre, p.heading);
    const Vector3 size{recipe.roadWidth + 2 * s.amplitude, kSlab, s.length - 0.2f};
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    o->AddComponent<BoxCollider>()->size = size;
    Paint(Mesh(&o->transform(), "Mesh", MeshKind::Box, {0, 0, 0}, size, kPlatformSurface.tint),
          kPlatformSurface.texture, 1, size.z / kPlatformSurface.repeat);
    auto* mover = o->AddComponent<TrackMover>();
    mover->origin = centre;
    mover->axis = LevelContent::Right(p.heading);
    mover->amplitude = s.amplitude;
    mover->period = s.period;
    // On the platform the vehicle rides with it ("RampIn" makes it a child, "RampOut" lets it go).
    GameObject* in =
        Volume(&o->transform(), "RampIn", "RampIn", {0, kSlab / 2 + 1.5f, -s.length / 2 + 1}, {size.x, 3, 1}, 0);
    (void)in;
    Gate(Numbered("RampOut"), "RampOut", p.end + LevelContent::Forward(p.heading) * 2.0f, p.heading, kPlatform);
  }

  // A solid box whose top face runs from a to b, turned so its up is `normal` (loops and walls).
  GameObject* Panel(const std::string& name, const Vector3& a, const Vector3& b, const Vector3& normal, float width,
                    float extra, const Surface& surface) {
    const Vector3 along = b - a;
    GameObject* o = CreateGameObject(name, track);
    o->transform().SetLocalPosition((a + b) * 0.5f - glm::normalize(normal) * (kSlab / 2));
    o->transform().SetLocalRotation(LookRotation(along, normal));
    const Vector3 size{width, kSlab, glm::length(along) + extra};
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isStatic = true;  // never moves: the physics world reads it once
    Paint(Mesh(&o->transform(), "Mesh", MeshKind::Box, {0, 0, 0}, size, surface.tint), surface.texture, 1,
          size.z / surface.repeat);
    return o;
  }

  // A full circle of chords standing on the road, its exit shifted sideways so it clears the entry.
  // Each chord is a flat panel whose ends run along the cylinder's axis, so two chords meet on the line
  // where their faces cross and the join is a hollow. Ends cut square to the helix instead would cross
  // that line at the lean, leaving a step at one side of every join that catches a wheel or the body.
  // The visible road is the panels' own boxes, so it is seamless where the driven surface is.
  void Loop(const TrackSegment& s, const SegmentPlacement& p) {
    const float shift = LevelContent::LoopShift(recipe, s);
    const float lean = LevelContent::LoopLean(s.radius, shift);
    const Vector3 axis = LevelContent::Right(p.heading - lean);
    // Across the axis the road is wider than it is square to its own way, by the lean.
    const float across = recipe.roadWidth / std::cos(glm::radians(lean));
    // The entry and exit chords reach under the straight road, whose end is square to the track: the
    // chord's end runs at the lean to it, so one side of the road would have a notch there.
    const float underStraight = recipe.roadWidth * std::tan(glm::radians(lean)) + 0.3f;
    // A loop's load presses the chassis a few centimetres into the road once the springs bottom out;
    // a chord's end must lie deeper under its neighbour than that, or the body meets its end face.
    const float overlap = 2;
    const int steps = 45;  // 8 degrees a chord: the joins inside a loop are hollows, so the overlap hides
    for (int k = 0; k < steps; ++k) {
      const float t0 = static_cast<float>(k) / steps, t1 = static_cast<float>(k + 1) / steps;
      const auto a = LevelContent::LoopAt(p, s.radius, shift, t0), b = LevelContent::LoopAt(p, s.radius, shift, t1);
      const Vector3 chord = b.position - a.position, mid = (a.position + b.position) * 0.5f;
      const float sideways = glm::dot(chord, axis);  // the helix's drift along the axis over this chord
      const Vector3 around = chord - axis * sideways;
      const bool end = k == 0 || k == steps - 1;
      Panel(Numbered("Loop"), mid - around * 0.5f, mid + around * 0.5f, a.normal + b.normal,
            across + std::abs(sideways), end ? std::max(underStraight, overlap) : overlap, kRampPaint);
    }
  }

  // Flat road between two walls that curve up from its edges as a quarter circle each.
  void Halfpipe(const TrackSegment& s, const SegmentPlacement& p) {
    Road(Numbered("HalfpipeFloor"), p.start, p.end, p.heading, kRoad);
    const Vector3 right = LevelContent::Right(p.heading), up{0, 1, 0};
    const int steps = 6;
    for (const float side : {-1.0f, 1.0f})
      for (int k = 0; k < steps; ++k) {
        // Where the wall's cross-section is at an angle up its curve, from the road's centre line.
        auto across = [&](float degrees) {
          const float a = glm::radians(degrees);
          return right * (side * (recipe.roadWidth / 2 + s.radius * std::sin(a))) + up * (s.radius * (1 - std::cos(a)));
        };
        const float a0 = 90.0f * k / steps, a1 = 90.0f * (k + 1) / steps, mid = glm::radians((a0 + a1) / 2);
        const Vector3 normal = up * std::cos(mid) - right * (side * std::sin(mid));
        const Vector3 centre = (across(a0) + across(a1)) * 0.5f;
        // A little wider than its chord, so the joins close.
        const float width = glm::length(across(a1) - across(a0)) + 0.1f;
        Panel(Numbered("HalfpipeWall"), p.start + centre, p.end + centre, normal, width, 0, kRampPaint);
      }
  }

  // A square platform turning about its centre; the ramp carries the vehicle while it is on it.
  void Turntable(const TrackSegment& s, const SegmentPlacement& p) {
    GameObject* o = CreateGameObject(Numbered("Turntable"), track);
    const Vector3 centre = (p.start + p.end) * 0.5f - Vector3(0, kSlab / 2, 0);
    At(o, centre, p.heading);
    const Vector3 size{s.length, kSlab, s.length};
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    o->AddComponent<BoxCollider>()->size = size;
    Paint(Mesh(&o->transform(), "Mesh", MeshKind::Box, {0, 0, 0}, size, kPlatformSurface.tint),
          kPlatformSurface.texture, 1, size.z / kPlatformSurface.repeat);
    auto* mover = o->AddComponent<TrackMover>();
    mover->origin = centre;
    mover->rotation = Euler(0, p.heading, 0);
    mover->spin = s.spin;
    GameObject* ramp =
        Volume(&o->transform(), "RotatingRamp", "Untagged", {0, kSlab / 2 + 1.5f, 0}, {size.x, 3, size.z}, 0);
    ramp->AddComponent<RotatingRamp>();
    // The trigger handler lets go at "RampOut" too, should the ramp's own exit come late.
    Gate(Numbered("RampOut"), "RampOut", p.end + LevelContent::Forward(p.heading) * 2.0f, p.heading, kPlatform);
  }

  // The "HeroStunt" mark across the road and, beside it, a figure on a plinth that rises and performs.
  void HeroStuntSegment(const TrackSegment& s, const SegmentPlacement& p) {
    Gate(Numbered("HeroStuntMark"), "HeroStunt", p.start, p.heading, {0.95f, 0.3f, 0.6f, 1});
    const Vector3 fwd = LevelContent::Forward(p.heading), right = LevelContent::Right(p.heading);
    const float side = s.offset != 0 ? s.offset : recipe.roadWidth / 2 + 5;
    GameObject* rig = CreateGameObject("HeroStuntRig", &root->transform());
    At(rig, p.start + fwd * 14.0f + right * side, p.heading - 90 * (side > 0 ? 1 : -1));
    Transform* t = &rig->transform();
    Mesh(t, "Plinth", MeshKind::Box, {0, -0.5f, 0}, {2.5f, 3, 2.5f}, {0.55f, 0.55f, 0.6f, 1});
    GameObject* low = CreateGameObject("HeroStartPos", t);
    low->transform().SetLocalPosition({0, -0.3f, 0});
    GameObject* high = CreateGameObject("HeroTargetPos", t);
    high->transform().SetLocalPosition({0, 1.0f, 0});
    GameObject* hero = CreateGameObject("Hero", t);
    hero->transform().SetLocalPosition(low->transform().localPosition());
    Mesh(&hero->transform(), "Body", MeshKind::Cylinder, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, {0.9f, 0.15f, 0.2f, 1});
    Mesh(&hero->transform(), "Head", MeshKind::Sphere, {0, 2, 0}, Vector3(0.45f), {0.85f, 0.7f, 0.55f, 1});
    // "Magic" spins the figure on the spot.
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "HeroStunt";
    controller->parameters = {{"Magic", AnimatorParameter::Type::Bool, false}};
    AnimatorState idle{"Idle", 0.1f, true, 1, {}, {}};
    AnimatorState magic{"Magic", 1, true, 1, {}, {}};
    magic.curves.push_back({"Body", AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 360, 0}}}});
    controller->states = {idle, magic};
    controller->transitions = {{"Idle", "Magic", {{"Magic", true}}, std::nullopt},
                               {"Magic", "Idle", {{"Magic", false}}, std::nullopt}};
    hero->AddComponent<Animator>()->SetController(controller);
    hero->SetActive(false);
    auto* placer = rig->AddComponent<HeroStuntRig>();
    placer->hero = hero;
    placer->startPos = &low->transform();
    placer->targetPos = &high->transform();
  }

  // A playing card to pick up ("card1" to "card3") and, 20 m on above the road, the big card it turns up:
  // the trigger handler enables "PlayingCardAnimationN"'s animator, which grows and spins it.
  void Card(const TrackSegment& s, const SegmentPlacement& p) {
    const int n = static_cast<int>(s.number);
    const Vector3 fwd = LevelContent::Forward(p.heading), right = LevelContent::Right(p.heading);
    const Color face{0.95f, 0.95f, 0.92f, 1}, back{0.8f, 0.1f, 0.15f, 1};
    GameObject* pick = Volume(track, Numbered("Card"), "card" + std::to_string(n),
                              p.start + right * s.offset + Vector3(0, 1.2f, 0), {2, 2.4f, 2}, p.heading);
    GameObject* model = Mesh(&pick->transform(), "Model", MeshKind::Box, {0, 0, 0}, {0.9f, 1.3f, 0.05f}, face);
    Mesh(&model->transform(), "Back", MeshKind::Box, {0, 0, -0.6f}, {0.9f, 0.9f, 0.2f}, back);
    model->AddComponent<Rotate>();
    GameObject* show = CreateGameObject("PlayingCardAnimation" + std::to_string(n), &root->transform());
    At(show, p.start + fwd * 20.0f + Vector3(0, 7, 0), p.heading + 180);
    GameObject* big = Mesh(&show->transform(), "Card", MeshKind::Box, {0, 0, 0}, Vector3(0.01f), face, Dim(face, 0.3f));
    big->GetComponent<MeshRenderer>()->castShadows = false;
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "PlayingCard";
    AnimatorState turn{"Show", 1.5f, false, 1, {}, {}};
    turn.curves.push_back(
        {"Card", AnimationCurve::Property::LocalScale, {{0, Vector3(0.01f)}, {0.5f, {3, 4.4f, 0.1f}}}});
    turn.curves.push_back({"Card", AnimationCurve::Property::LocalEulerAngles, {{0, {0, 0, 0}}, {1.5f, {0, 360, 0}}}});
    controller->states = {turn};
    auto* animator = show->AddComponent<Animator>();
    animator->SetController(controller);
    animator->SetEnabled(false);
  }

  void Boost(const TrackSegment& s, const SegmentPlacement& p) {
    GameObject* road = Road(Numbered("BoostRoad"), p.start, p.end, p.heading, kRoad);
    (void)road;
    const char* tag = recipe.freeMode ? "FreeModeBoost" : "Boost";
    const Vector3 mid = (p.start + p.end) * 0.5f;
    GameObject* pad =
        Volume(track, Numbered("BoostPad"), tag, mid + Vector3(0, 1, 0), {recipe.roadWidth, 2, s.length}, p.heading);
    // The strip on the road: scrolls all the time, and runs faster while the vehicle is on it.
    GameObject* strip = Mesh(&pad->transform(), "Strip", MeshKind::Box, {0, -0.99f, 0},
                             {recipe.roadWidth * 0.6f, 0.02f, s.length}, kBoost, Dim(kBoost, 0.6f));
    strip->GetComponent<MeshRenderer>()->material().texture = "ui/arrowUp";
    strip->GetComponent<MeshRenderer>()->castShadows = false;
    auto* scroll = strip->AddComponent<AnimateMaterial>();
    scroll->xSpeed = 0;
    scroll->ySpeed = 0.02f;
    auto* move = pad->AddComponent<Texture_Move>();
    move->rend = strip->GetComponent<MeshRenderer>();
    move->move_onTrigger = true;
    move->move_y_offset = true;
  }

  void Coins(const TrackSegment& s, const SegmentPlacement& p) {
    Road(Numbered("CoinRoad"), p.start, p.end, p.heading, kRoad);
    const Vector3 fwd = LevelContent::Forward(p.heading), right = LevelContent::Right(p.heading);
    for (int i = 0; i < static_cast<int>(s.count); ++i) {
      const Vector3 at = p.start + fwd * (s.spacing * (static_cast<float>(i) + 0.5f)) + right * s.offset;
      GameObject* coin = Volume(track, Numbered("Coin"), s.gameCoins ? "GameCoins" : "Coin", at + Vector3(0, 1.2f, 0),
                                {2, 2.4f, 2}, p.heading);
      GameObject* model = Mesh(&coin->transform(), "Model", MeshKind::Cylinder, {0, 0, 0}, {0.9f, 0.12f, 0.9f}, kCoin,
                               Dim(kCoin, 0.3f));
      model->transform().SetLocalRotation(Euler(90, 0, 0));
      model->AddComponent<Rotate>();
      // A few slow glints round the coin, so coins catch the eye from afar.
      CreateGameObject("Glint", &coin->transform())->AddComponent<ParticleEmitter>()->UseLook("coin-glint");
      // A burst of sparks where the coin was taken. Beside the coin, not on it: the pick-up destroys the coin,
      // and a trigger's own behaviours hear the entry before the vehicle's handler does.
      GameObject* sparks = CreateGameObject(coin->name + "Sparks", track);
      sparks->transform().SetPosition(at + Vector3(0, 1.2f, 0));
      sparks->AddComponent<ParticleEmitter>()->UseLook("coin-sparks");
      coin->AddComponent<Particle_Handler>()->particals.emplace_back(sparks);
    }
  }

  void Checkpoint(const SegmentPlacement& p) {
    GameObject* gate = Gate(Numbered("Checkpoint"), "Checkpoint", p.start, p.heading, {0.3f, 0.9f, 0.3f, 1});
    // Sparks on the posts when the vehicle passes, once.
    auto* effects = gate->AddComponent<Particle_Handler>();
    effects->JustOnce = true;
    for (const char* post : {"PostLeft", "PostRight"}) {
      Transform* t = gate->transform().Find(post);
      GameObject* spark = Sparks(t, {0, kGateHeight / 2 + 0.2f, 0}, "checkpoint-sparks");
      // Thrown forward over the road, where the follow camera looks, not out to the side.
      spark->transform().SetLocalRotation(Euler(50, 0, std::string_view(post) == "PostLeft" ? -30.0f : 30.0f));
      effects->particals.emplace_back(spark);
    }
    // And a flash across the gate as the vehicle passes under its banner.
    GameObject* flash = CreateGameObject("Flash", &gate->transform());
    flash->transform().SetPosition(p.start + Vector3(0, kGateHeight * 0.6f, 0));
    flash->AddComponent<ParticleEmitter>()->UseLook("checkpoint-flash");
    effects->particals.emplace_back(flash);
  }

  // A fountain of sparks: a flash when it comes on, then a stream while it stays on.
  GameObject* Sparks(Transform* parent, const Vector3& at, const char* look) {
    GameObject* o = CreateGameObject("Sparks", parent);
    o->transform().SetLocalPosition(at);
    o->AddComponent<ParticleEmitter>()->UseLook(look);
    return o;
  }

  void Finish(const TrackSegment& s, const SegmentPlacement& p) {
    Road(Numbered("RunOut"), p.start, p.end, p.heading, kRoad);
    Gate("LevelComplete", "LevelComplete", p.start, p.heading, {1, 0.85f, 0.2f, 1});
    const Vector3 fwd = LevelContent::Forward(p.heading), right = LevelContent::Right(p.heading);
    // The celebration stage beside the end of the run-out, off until the level is complete.
    GameObject* dance = CreateGameObject("DriverDance", &root->transform());
    At(dance, p.end - fwd * 10.0f + right * (recipe.roadWidth / 2 + 8), p.heading + 180);
    GameObject* stage = CreateGameObject("Stage", &dance->transform());
    GameObject* floor = Solid(&stage->transform(), "Floor", {0, -0.25f, 0}, {8, 0.5f, 8}, 0, 0, {0.8f, 0.2f, 0.5f, 1});
    (void)floor;
    GameObject* spot = CreateGameObject("VehiclePoint", &stage->transform());
    spot->transform().SetLocalPosition({0, 0.1f, 0});
    stage->SetActive(false);
    CameraObject(&root->transform(), "EndCamera", p.start + fwd * (s.length * 0.6f) + right * 10.0f + Vector3(0, 4, 0),
                 p.start + Vector3(0, 1, 0));
  }

  void Stop(const SegmentPlacement& p) {
    Gate("CarStop", "CarStop", p.start, p.heading, {0.95f, 0.95f, 0.95f, 1});
    const Vector3 fwd = LevelContent::Forward(p.heading), right = LevelContent::Right(p.heading);
    GameObject* cd = CreateGameObject("CDCamera321", &root->transform());
    At(cd, p.start, p.heading);
    const char* names[] = {"Camera3", "Camera2", "Camera1"};
    const Vector3 spots[] = {fwd * 12.0f + Vector3(0, 2, 0), right * 9.0f + Vector3(0, 2.5f, 0),
                             -fwd * 10.0f + Vector3(0, 4, 0)};
    for (int i = 0; i < 3; ++i) CameraObject(&cd->transform(), names[i], p.start + spots[i], p.start - fwd * 4.0f);
    // The cameras are children of the rig: keep their world pose now that they are placed.
    for (Transform* c : cd->transform().children()) {
      const Vector3 world = c->localPosition();
      c->SetPosition(world);
      c->LookAt(p.start - fwd * 4.0f);
    }
    StartAnimations(p);
  }

  // Three carriers that bring the vehicle to the stop line, each a different way; the level picks one.
  void StartAnimations(const SegmentPlacement& stop) {
    const Vector3 fwd = LevelContent::Forward(stop.heading);
    struct Path {
      std::vector<std::pair<float, Vector3>> keys;  // local to the carrier (at the stop, facing the track)
      Vector3 camera;
    };
    const Path paths[] = {
        {{{0, {0, 0.6f, -40}}, {4, {0, 0.6f, -14}}}, {6, 3, -20}},
        {{{0, {0, 6, -44}}, {2.5f, {0, 3, -30}}, {4.5f, {0, 0.6f, -14}}}, {-8, 5, -34}},
        {{{0, {-14, 0.6f, -40}}, {2, {-5, 0.6f, -28}}, {4, {0, 0.6f, -14}}}, {-10, 3, -16}},
    };
    for (int i = 0; i < 3; ++i) {
      GameObject* carrier = CreateGameObject("StartAnimation" + std::to_string(i), &root->transform());
      At(carrier, stop.start, stop.heading);
      GameObject* spawn = CreateGameObject("SpawnPoint", &carrier->transform());
      spawn->transform().SetLocalPosition(paths[i].keys.front().second);
      GameObject* cam = CreateGameObject("IntroCamera", &carrier->transform());
      cam->transform().SetLocalPosition(paths[i].camera);
      cam->transform().LookAt(carrier->transform().TransformPoint({0, 0, -20}));
      cam->AddComponent<Camera>();
      cam->SetActive(false);

      auto controller = std::make_shared<AnimatorController>();
      controller->name = "StartAnimation" + std::to_string(i);
      AnimatorState state;
      state.name = "Intro";
      AnimationCurve curve;
      curve.path = "SpawnPoint";
      curve.property = AnimationCurve::Property::LocalPosition;
      curve.keys = paths[i].keys;
      state.curves.push_back(curve);
      const float end = paths[i].keys.back().first;
      AnimationEvent release;
      release.time = end - 0.2f;
      release.message = "ExtraFunction_GasForCarStartAnimation";
      state.events.push_back(release);
      controller->states.push_back(state);
      auto* animator = carrier->AddComponent<Animator>();
      animator->SetController(controller);
      animator->SetEnabled(false);  // EnableLevelStartAnimation starts it

      // Once the vehicle stands on the spawn point: the intro camera, then the animation.
      auto* hooks = carrier->AddComponent<CommonMethods>();
      hooks->runAfterTime = 0.5f;
      hooks->OnStart.push_back({Ref<Behaviour>(hooks), "ExtrFunction_AssignCameraCinematic", Value(cam)});
      hooks->OnStart.push_back({Ref<Behaviour>(hooks), "EnableLevelStartAnimation", {}});
      carrier->SetActive(false);
    }
    (void)fwd;
  }

  // ---------------------------------------------------------------- the whole level

  void NamedStartObjects(const std::vector<SegmentPlacement>& placed) {
    const Vector3 start = recipe.start;
    const float h = recipe.startHeading;
    const Vector3 fwd = LevelContent::Forward(h), right = LevelContent::Right(h);
    if (recipe.freeMode) {
      GameObject* spawn = CreateGameObject("FreeMode_SpawnPosition", &root->transform());
      At(spawn, start + Vector3(0, 0.6f, 0), h);
      GameObject* next = CreateGameObject("New_SpawnPosition", &root->transform());
      At(next, start + fwd * 20.0f + Vector3(0, 0.6f, 0), h);
      return;
    }
    GameObject* spawn = CreateGameObject("CarSpawnLevel", &root->transform());
    At(spawn, start + fwd * 2.0f + Vector3(0, 0.6f, 0), h);
    // Level index 1's intro circles on the start pad, then jumps here, short of the stop line.
    Vector3 stopAt = start;
    float stopHeading = h;
    for (std::size_t i = 0; i < recipe.segments.size(); ++i)
      if (recipe.segments[i].kind == K::Stop) {
        stopAt = placed[i].start;
        stopHeading = placed[i].heading;
      }
    GameObject* jump = CreateGameObject("NewCarPosition", &root->transform());
    At(jump, stopAt - LevelContent::Forward(stopHeading) * 20.0f + Vector3(0, 0.6f, 0), stopHeading);
    CameraObject(&root->transform(), "IntroCameraForLevel1", start + right * 14.0f + fwd * 10.0f + Vector3(0, 5, 0),
                 start + fwd * 20.0f);
    if (recipe.index <= 2) {
      const char* cut[] = {"CutScenenCameraForLevel2", "CutScenenCameraForLevel1", "CutScenenCameraForLevel3"};
      CameraObject(&root->transform(), cut[recipe.index], start - right * 12.0f + fwd * 6.0f + Vector3(0, 4, 0),
                   start + fwd * 15.0f);
    }
    if (recipe.index == 2) {
      GameObject* gangster = CreateGameObject("GangsterMale", &root->transform());
      At(gangster, start + right * (recipe.roadWidth / 2 + 3) + fwd * 8.0f, h - 90);
      GameObject* figure = CreateGameObject("Figure", &gangster->transform());
      Mesh(&figure->transform(), "Body", MeshKind::Cylinder, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, {0.2f, 0.2f, 0.25f, 1});
      Mesh(&figure->transform(), "Head", MeshKind::Sphere, {0, 2, 0}, Vector3(0.4f), {0.85f, 0.7f, 0.55f, 1});
    }
  }

  void Scenery(const SceneryItem& item) {
    GameObject* o = CreateGameObject(item.name, &root->transform());
    At(o, item.position, item.heading);
    const std::string& b = item.behaviour;
    const MeshKind kind = b == "AnimateBaloon" ? MeshKind::Sphere : MeshKind::Box;
    GameObject* model = Mesh(&o->transform(), "Model", kind, {0, 0, 0}, item.size, item.color);
    if (b == "Rotate") {
      o->AddComponent<Rotate>();
    } else if (b == "Rotate_Circle") {
      o->AddComponent<Rotate_Circle>()->speed = item.speed;
    } else if (b == "RotatingRamp") {
      auto* volume = o->AddComponent<BoxCollider>();
      volume->SetTrigger(true);
      volume->size = item.size + Vector3(0, 2, 0);
      o->AddComponent<RotatingRamp>();
      o->AddComponent<Rotate>();
    } else if (b == "AnimateMaterial") {
      auto* scroll = model->AddComponent<AnimateMaterial>();
      scroll->xSpeed = scroll->ySpeed = item.speed != 0 ? item.speed : 0.2f;
    } else if (b == "Texture_Move") {
      auto* volume = o->AddComponent<BoxCollider>();
      volume->SetTrigger(true);
      volume->size = item.size;
      auto* move = o->AddComponent<Texture_Move>();
      move->rend = model->GetComponent<MeshRenderer>();
      move->move_onTrigger = true;
      move->move_x_offset = true;
      if (item.speed != 0) move->scrollSpeed = item.speed;
    } else if (b == "Particle_Handler") {
      auto* volume = o->AddComponent<BoxCollider>();
      volume->SetTrigger(true);
      volume->size = item.size;
      auto* effects = o->AddComponent<Particle_Handler>();
      effects->playerTriger = true;
      GameObject* spark = Sparks(&o->transform(), {0, item.size.y, 0}, "scenery-sparks");
      spark->name = "Effect";
      effects->particals.emplace_back(spark);
    } else if (b == "AnimateHeli" || b == "AnimationGateOpen") {
      if (b == "AnimateHeli") Dressed(model, Props::Kind::Helicopter, item.size);
      Gated(o, b == "AnimateHeli");
    } else if (b == "AnimationAirepllane") {
      Dressed(model, Props::Kind::Aeroplane, item.size);
      o->AddComponent<AnimationAirepllane>();
    } else if (b == "AnimateBaloon") {
      o->AddComponent<AnimateBaloon>();
      // A basket hanging under the envelope, so it reads as a balloon from afar.
      Mesh(&o->transform(), "Basket", MeshKind::Box, {0, -item.size.y * 0.75f, 0}, item.size * 0.25f,
           {0.45f, 0.3f, 0.15f, 1});
    } else if (b == "AnimationAireplane") {
      Dressed(model, Props::Kind::Aeroplane, item.size);
      o->AddComponent<AnimationAireplane>();
    } else if (b == "PunchMovement") {
      o->AddComponent<PunchMovement>();
    }
  }

  // A scenery model drawn as a prop instead of its box: the box's object stays (animations move it), at
  // scale 1, with the prop inside, as big as the box was long.
  void Dressed(GameObject* model, Props::Kind kind, const Vector3& size) {
    model->GetComponent<MeshRenderer>()->enabled = false;
    model->transform().SetLocalScale(Vector3(1));
    const float length = std::max({size.x, size.y, size.z});
    Props::Build(kind, &model->transform(), {0, -size.y / 2, 0}, 0, length / 10);
  }

  // Scenery nobody drives into: a landscape far under a track in the air, and props beside the road.
  void Dressing(const std::vector<SegmentPlacement>& placed) {
    float lowest = recipe.start.y;
    for (const SegmentPlacement& p : placed) lowest = std::min({lowest, p.start.y, p.end.y});
    float groundY = recipe.start.y;
    if (!recipe.ground) {
      // Well under the fail zone, so a fall ends in the zone before it reaches the grass.
      groundY = lowest - 60;
      Vector3 centre = recipe.start;
      centre.y = groundY - kSlab / 2;
      GameObject* land = Mesh(&root->transform(), "Landscape", MeshKind::Box, centre, {1600, kSlab, 1600}, kGround);
      land->GetComponent<MeshRenderer>()->castShadows = false;
      Paint(land, "surface/grass", 80, 80);
      land->AddComponent<SkyMatchedGround>()->grounds = {land->GetComponent<MeshRenderer>()};
    }
    Transform* props = &CreateGameObject("Props", &root->transform())->transform();
    for (const Props::Placement& p : Props::Dress(recipe, placed, groundY, recipe.roadWidth / 2 + 3))
      Props::Build(p.kind, props, p.at, p.heading, p.size, recipe.freeMode);
  }

  // A gate (or a helicopter over one) with an animator: "GateOpen" lifts it, "HeliGate" lowers it.
  void Gated(GameObject* o, bool heli) {
    if (!heli) {
      o->AddComponent<AnimationGateOpen>();
      return;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Gate";
    controller->parameters = {{"GateOpen", AnimatorParameter::Type::Bool, false},
                              {"HeliGate", AnimatorParameter::Type::Bool, false}};
    AnimatorState closed{"Closed", 0.1f, true, 1, {}, {}};
    closed.curves.push_back({"Model", AnimationCurve::Property::LocalPosition, {{0, {0, 0, 0}}}});
    AnimatorState open{"Open", 1.5f, false, 1, {}, {}};
    open.curves.push_back({"Model", AnimationCurve::Property::LocalPosition, {{0, {0, 0, 0}}, {1.5f, {0, 8, 0}}}});
    AnimatorState shut{"Shut", 1.5f, false, 1, {}, {}};
    shut.curves.push_back({"Model", AnimationCurve::Property::LocalPosition, {{0, {0, 8, 0}}, {1.5f, {0, 0, 0}}}});
    controller->states = {closed, open, shut};
    controller->transitions = {{"Closed", "Open", {{"GateOpen", true}}, std::nullopt},
                               {"Open", "Shut", {{"HeliGate", true}}, std::nullopt}};
    auto* animator = o->AddComponent<Animator>();
    animator->SetController(controller);
    animator->SetEnabled(false);
    o->AddComponent<AnimateHeli>();
  }

  void FailZone(const std::vector<SegmentPlacement>& placed) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (const SegmentPlacement& p : placed)
      for (const Vector3& v : {p.start, p.end}) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
    const float margin = 120;
    const Vector3 centre{(lo.x + hi.x) / 2, lo.y - 12, (lo.z + hi.z) / 2};
    Volume(&root->transform(), "FailZone", "LevelFail", centre, {hi.x - lo.x + 2 * margin, 6, hi.z - lo.z + 2 * margin},
           0);
  }

  void Build(Transform* parent) {
    root = CreateGameObject(
        recipe.freeMode ? "FreeModeLevel" : "Level_" + std::to_string(recipe.mode) + "_" + std::to_string(recipe.index),
        parent);
    root->AddComponent<LevelRacingLine>()->points = recipe.racingLine;
    root->AddComponent<VehicleEffects>();
    track = &CreateGameObject("Track", &root->transform())->transform();
    const auto placed = LevelContent::LayOut(recipe);
    // A wide pad around the start: the scripted intros turn and circle on it.
    GameObject* pad = Solid(track, "StartPad", recipe.start - Vector3(0, kSlab / 2, 0), {120, kSlab, 120},
                            recipe.startHeading, 0, kPad);
    Paint(&pad->transform().Find("Mesh")->gameObject(), "surface/concrete", 15, 15);
    // Its top is level with the road's; drawn a hair lower so the two faces do not flicker into stripes.
    Transform* padMesh = pad->transform().Find("Mesh");
    padMesh->SetLocalPosition({padMesh->localPosition().x, -0.01f, padMesh->localPosition().z});
    if (recipe.ground) {
      GameObject* ground =
          Solid(track, "Ground", recipe.start - Vector3(0, kSlab / 2 + 0.02f, 0), {1200, kSlab, 1200}, 0, 0, kGround);
      Paint(&ground->transform().Find("Mesh")->gameObject(), "surface/grass", 60, 60);
      ground->AddComponent<SkyMatchedGround>()->grounds = {
          ground->transform().Find("Mesh")->gameObject().GetComponent<MeshRenderer>()};
    }
    for (std::size_t i = 0; i < recipe.segments.size(); ++i) {
      const TrackSegment& s = recipe.segments[i];
      const SegmentPlacement& p = placed[i];
      switch (s.kind) {
        case K::Straight:
          Road(Numbered("Straight"), p.start, p.end, p.heading, kRoad);
          break;
        case K::Curve:
          Curve(s, p);
          break;
        case K::Ramp:
          Road(Numbered("Ramp"), p.start, p.end, p.heading, kRampPaint, 0.3f);
          break;
        case K::Landing:
          Road(Numbered("Landing"), p.start, p.end, p.heading, kRampPaint, 0.3f);
          break;
        case K::Gap:
          // No road and no zone of its own: a short jump falls into the zone under the whole level. A
          // second volume in the same fall would cost a second life before the respawn.
          break;
        case K::Mover:
          Mover(s, p);
          break;
        case K::Boost:
          Boost(s, p);
          break;
        case K::Checkpoint:
          Checkpoint(p);
          break;
        case K::Coins:
          Coins(s, p);
          break;
        case K::Stop:
          Stop(p);
          break;
        case K::Finish:
          Finish(s, p);
          break;
        case K::BoostPointer:
          Gate(Numbered("BoostPointer"), "BoostPointer", p.start, p.heading, kBoost);
          break;
        case K::Cinematic:
          Gate(Numbered("CinematicCameraSwitch"), "CinematicCameraSwitch", p.start, p.heading, {0.8f, 0.4f, 1, 1});
          break;
        case K::Loop:
          Loop(s, p);
          break;
        case K::Halfpipe:
          Halfpipe(s, p);
          break;
        case K::Turntable:
          Turntable(s, p);
          break;
        case K::HeroStunt:
          HeroStuntSegment(s, p);
          break;
        case K::Card:
          Card(s, p);
          break;
        case K::Flip:
          Gate(Numbered("Flip"), s.vertical ? "FlipVertical" : "Flip", p.start, p.heading, {0.3f, 0.8f, 0.9f, 1});
          break;
      }
    }
    NamedStartObjects(placed);
    for (const SceneryItem& item : recipe.scenery) Scenery(item);
    for (const FreeRamp& ramp : recipe.ramps) {
      const Vector3 top = ramp.position + LevelContent::Forward(ramp.heading) * ramp.length +
                          Vector3(0, ramp.length * std::tan(glm::radians(ramp.angle)), 0);
      Road(Numbered("FreeRamp"), ramp.position, top, ramp.heading, kRampPaint, 0.3f, ramp.width);
    }
    Dressing(placed);
    if (!recipe.ground) FailZone(placed);
  }
};

}  // namespace

GameObject* BuildLevelObject(const LevelRecipe& recipe, Transform* parent) {
  Builder b{recipe};
  b.Build(parent);
  return b.root;
}

namespace {
GameObject* BuildOrLog(const Result<LevelRecipe>& recipe, Transform* parent) {
  if (!recipe) {
    Log::Error("KV >> level refused: " + recipe.error());
    return nullptr;
  }
  return BuildLevelObject(*recipe, parent);
}
}  // namespace

GameObject* LoadAndBuildLevel(int mode, int index, Transform* parent) {
  return BuildOrLog(LevelContent::LoadRecipe(mode, index), parent);
}

GameObject* LoadAndBuildFreeMap(Transform* parent) {
  return BuildOrLog(LevelContent::LoadFreeMap(), parent);
}
