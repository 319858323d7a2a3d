#pragma once
// The rendering model: cameras, mesh renderers with simple materials, lights, the sky, animators and a
// timeline player. The front end draws it; headless only keeps it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class Camera : public Behaviour {
 public:
  enum class Clear { Skybox, SolidColor, DepthOnly };

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // higher draws later (on top)
  Clear clearFlags = Clear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  // The enabled camera tagged "MainCamera" on an active object, else the first of AllActive(), or nullptr.
  static Camera* main();
  // Enabled cameras on active objects, by depth (then creation order).
  static std::vector<Camera*> AllActive();

  glm::mat4 ViewMatrix() const;  // world -> camera (looking along -Z in camera space, OpenGL style)
  glm::mat4 ProjectionMatrix(float aspect) const;
  // Viewport point (0..1, y up, z = distance in front of the camera) of a world point.
  Vector3 WorldToViewportPoint(const Vector3& world, float aspect = 16.0f / 9.0f) const;

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

struct Material {
  std::string name;
  Color color = Color::White();
  std::string texture;  // picture name the front end resolves; empty = plain colour
  Vector2 textureOffset{0, 0};
  Vector2 textureScale{1, 1};
  Color emissionColor{0, 0, 0, 1};

  // "_Color", "_EmissionColor"; any other property is ignored.
  void SetColor(std::string_view property, Color c);
  Color GetColor(std::string_view property) const;
  void SetTexture(std::string_view property, std::string picture);   // "_MainTex"
  void SetTextureOffset(std::string_view property, Vector2 offset);  // "_MainTex"
  Vector2 GetTextureOffset(std::string_view property) const;
};

enum class MeshKind { Box, Wedge, Cylinder, Quad, Sphere, ChamferBox, Frustum, Dome };
inline constexpr MeshKind kMeshKinds[] = {MeshKind::Box,    MeshKind::Wedge,      MeshKind::Cylinder, MeshKind::Quad,
                                          MeshKind::Sphere, MeshKind::ChamferBox, MeshKind::Frustum,  MeshKind::Dome};

// A unit mesh scaled by the transform: Box, Wedge (a ramp rising along +Z), Cylinder (axis Y),
// Quad (facing -Z, in the XY plane), Sphere, ChamferBox (the box with its twelve edges bevelled),
// Frustum (the box with its top narrowed, a cabin's shape), Dome (the Sphere's upper half on its flat
// floor at y = 0: a mound sunk to its middle, without the half under the ground that would be drawn only to
// be hidden). Composite models are object trees of these.
class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  std::vector<std::shared_ptr<Material>> materials;
  bool enabled = true;
  bool castShadows = true;

  // The renderer's own first material: made when there is none, copied first when it is shared with
  // another holder, so changing it changes this renderer only.
  Material& material();
  // The first material as it is (possibly shared); made when there is none.
  Material& sharedMaterial();
  bool isVisible() const { return enabled && gameObject().activeInHierarchy(); }

  // Enabled renderers on active objects, in creation order.
  static std::vector<MeshRenderer*> AllVisible();
  // Every renderer, visible or not, in creation order (for walking them without a copy each frame).
  static const std::vector<MeshRenderer*>& All();

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

// An object of its own under `parent` (null: a root) with a mesh of that kind and colour, placed by
// position, scale and Euler angles in degrees: simple scenes, tests and benchmarks.
MeshRenderer* CreateMesh(Transform* parent, std::string name, MeshKind kind, Vector3 position, Vector3 scale,
                         Color color, Vector3 euler = {});

// A directional light along its object's forward.
class Light : public Behaviour {
 public:
  Color color = Color::White();
  float intensity = 1;
  bool shadows = true;
  static std::vector<Light*> AllActive();

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

// Small glowing billboards streaming from the object: `rate` a second while `emitting`, each living
// `lifetime` seconds of game time, leaving at `speed` m/s in a cone round the object's up (`spread` 0 a
// line .. 1 a half sphere), falling with `gravity`, its colour and size going from start to end over its
// life. The front end draws them all in one batch, blended additively. Deactivating the object stops
// and hides them; they are kept in world space, so a moving emitter leaves a trail.
class ParticleEmitter : public Behaviour {
 public:
  float rate = 30;
  float lifetime = 0.8f;
  float speed = 3;
  float spread = 0.3f;
  float gravity = 0;
  float startSize = 0.5f, endSize = 0.1f;
  Color startColor{1, 0.85f, 0.4f, 1};
  Color endColor{1, 0.25f, 0.05f, 0};
  bool emitting = true;
  int burstOnEnable = 0;  // particles at once each time the object comes on
  std::size_t maxParticles = 256;

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
  };
  // At once, whether emitting or not (a flash at a checkpoint, sparks from a coin).
  void Burst(int count);
  // Takes the settings of the named look of content/particles.json (the designers' file of the
  // game's effects); false, with one log line, when there is no such look.
  bool UseLook(const std::string& name);
  // The live particles as they are now, oldest first.
  const std::vector<Particle>& particles() const;
  std::size_t liveCount() const { return born_.size() - head_; }
  // The colour and size of a particle of that age.
  Color ColorAt(float age) const;
  float SizeAt(float age) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static std::vector<ParticleEmitter*> AllActive();

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  void Spawn();
  float Unit();  // 0..1 from the emitter's own sequence: the game's random source stays untouched

  // A particle is kept as where, how and when it was born; where it is now is worked out only when
  // it is looked at (drawn), so a frame costs nothing per particle. All share one lifetime, so the
  // oldest die first: born_[head_..] are alive.
  struct Born {
    Vector3 origin;
    Vector3 velocity;
    double time;
  };
  std::vector<Born> born_;
  std::size_t head_ = 0;
  double clock_ = 0;  // the emitter's own time
  mutable std::vector<Particle> view_;
  mutable bool viewStale_ = true;
  float owed_ = 0;  // particles due but not yet spawned
  std::uint32_t seed_ = 0x9E3779B9u;
};

struct SkyMaterial {
  enum class Kind { Gradient, Procedural };
  std::string name;
  Kind kind = Kind::Gradient;
  Color top{0.25f, 0.45f, 0.85f, 1};
  Color horizon{0.75f, 0.85f, 0.95f, 1};
  Color bottom{0.35f, 0.33f, 0.30f, 1};
  Vector3 sunDirection{0.3f, -0.6f, 0.5f};  // the way the sunlight travels
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 0.04f;  // 0..1
  float clouds = 0;       // 0 clear .. 1 covered
  float stars = 0;        // 0 none .. 1 a full night sky
};

// Scene-wide render settings of the current engine instance (reset with Engine::Reset).
namespace RenderSettings {
struct Settings {
  std::shared_ptr<SkyMaterial> skybox;
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  bool fog = false;
  Color fogColor{0.7f, 0.75f, 0.8f, 1};
  float fogStart = 100, fogEnd = 600;
};
Settings& Current();
const std::shared_ptr<SkyMaterial>& skybox();  // valid until the next SetSkybox
void SetSkybox(std::shared_ptr<SkyMaterial> sky);
Color ambientLight();
void SetAmbientLight(Color c);
}  // namespace RenderSettings

// Named skies from content/skies.json ({"skies": [{"name", "kind", "top", "horizon", ...}]} or a bare
// list); nullptr (one log line) when the sky or the file is missing or damaged. Read once, then cached.
std::shared_ptr<SkyMaterial> LoadSky(const std::string& name);
// Named materials from content/materials.json, the same way. Each call returns a fresh copy.
std::shared_ptr<Material> LoadMaterial(const std::string& name);
// Forgets the cached sky, material and particle files (tests, content reload).
void ReloadRenderContent();

// ---------------------------------------------------------------- animators

// Keyframes of one transform property of one object (path from the animator's object; "" = itself).
struct AnimationCurve {
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
  std::string path;
  Property property = Property::LocalPosition;
  std::vector<std::pair<float, Vector3>> keys;  // (time, value), by time
  Vector3 Evaluate(float t) const;              // linear between keys, held outside them
};

// Something that happens once when the clip's time passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string path;             // object, from the animator's object; "" = itself
  std::optional<bool> active;   // SetActive
  std::optional<bool> enabled;  // enables `component` ("MeshRenderer", "Graphic", "Light", "Camera",
  std::string component;        //   "AudioSource", "Animator", or "" = every behaviour of the object)
  std::string message;          // an operation sent to the object (SendMessage)
};

struct AnimatorState {
  std::string name;
  float length = 0;  // seconds; 0 = the last key or event
  bool loop = false;
  float speed = 1;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;  // a bool must equal it; a trigger must be set
};

struct AnimatorTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  std::optional<float> exitTime;              // normalised time of `from` before it may fire
};

struct AnimatorParameter {
  enum class Type { Bool, Trigger };
  std::string name;
  Type type = Type::Bool;
  bool defaultValue = false;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;  // "" = the first state
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  const AnimatorState* Find(std::string_view state) const;
  const AnimatorParameter* Parameter(std::string_view name) const;

  // From content/animators/NAME.json (cached); nullptr with one log line when missing or damaged.
  static std::shared_ptr<const AnimatorController> Load(const std::string& name);
  // Parses one controller document; `file` names it in the error.
  static std::shared_ptr<const AnimatorController> Parse(const std::string& file, const std::string& text,
                                                         std::string* error);
};

class Animator : public Behaviour {
 public:
  // Set in a builder before Awake, or with SetController.
  std::string controllerName;  // loaded from content/animators/NAME.json when no controller is set
  bool useUnscaledTime = false;

  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controller() const { return controller_.get(); }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Jumps to the state from its start; an unknown state is logged and ignored.
  void Play(std::string_view state);
  std::string currentState() const { return state_ ? state_->name : std::string(); }
  bool HasState(std::string_view state) const;
  float stateTime() const { return time_; }
  float normalizedTime() const;

  // Moves the current state on by `seconds` (the animator system calls this every frame).
  void Advance(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { live_ = false; }

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  void LoadController();
  void Enter(const AnimatorState* s);
  void ApplyPose();
  void FireEvents(float from, float to);
  bool CheckTransitions();
  float StateLength(const AnimatorState& s) const;
  GameObject* Resolve(const std::string& path) const;

  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorState* state_ = nullptr;
  float time_ = 0;
  bool live_ = false;  // between OnEnable and OnDisable
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, bool> triggers_;
};

// Plays a cut-scene of `duration` seconds of game time; the scene's pieces read time().
class TimelinePlayer : public Behaviour {
 public:
  double duration = 0;
  bool playOnAwake = true;

  void Play();  // from the start, or on from a pause
  void Stop();  // back to 0, not playing
  void Pause();
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }
  void SetTime(double t);

  // Called once when the timeline reaches its end (isPlaying is already false).
  std::function<void()> onFinished;

  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
};

}  // namespace engine
