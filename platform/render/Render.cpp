/*
 * Keeps the state a renderer draws from: cameras, mesh renderers, lights, particles, materials,
 * skies and scene settings. Components put a raw pointer to themselves in the current engine's
 * RenderSystem when attached and take it out when detached, and the static queries filter those
 * lists on each call. Emitters and timelines move on in their own Update, while animators are
 * advanced together from AfterCoroutines. Skies, materials and particle looks come from JSON files
 * that are parsed on first request and kept in function-local statics, so they outlive a single
 * engine instance until ReloadRenderContent empties them.
 */
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/RenderSystem.h"

namespace engine {

RenderSystem& RenderSystem::Of() {
  return Engine::Get().GetOrCreateSystem<RenderSystem>();
}

void RenderSystem::AfterCoroutines() {
  // Walks a copy of the list, because advancing an animator can fire events that attach or detach
  // animators and so change the original under the loop. An animator added during the pass waits
  // for the next one.
  for (Animator* a : std::vector<Animator*>(animators))
    if (a->isActiveAndEnabled() && !a->gameObject().IsBeingDestroyed())
      a->Advance(a->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// ---------------------------------------------------------------- camera

void Camera::OnAttach() {
  RenderSystem::Of().cameras.push_back(this);
}
void Camera::OnDetach() {
  // The list does not own the camera, so its entry has to go before the camera does, or later
  // queries would follow a dangling pointer.
  std::erase(RenderSystem::Of().cameras, this);
}

std::vector<Camera*> Camera::AllActive() {
  std::vector<Camera*> out;
  for (Camera* c : RenderSystem::Of().cameras)
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Attach order is the tie-breaker: a plain sort could swap cameras of equal depth from one call
  // to the next.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

// Searches in depth order, so when several active cameras carry the tag, the one with the lowest
// depth wins.
Camera* Camera::main() {
  const std::vector<Camera*> all = AllActive();
  for (Camera* c : all)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return all.empty() ? nullptr : all.front();
}

glm::mat4 Camera::ViewMatrix() const {
  // The world is x right, y up, z forward; camera space looks down -z as OpenGL expects.
  const Transform& t = transform();
  // Built from position and rotation only, so a scaled camera object does not distort the view.
  const glm::mat4 world = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The inverse brings world points into the camera's own axes, and the scale then flips z. For an
  // unrotated camera at the origin, a point at z = 5 ends up at z = -5, in front of an OpenGL
  // camera.
  return glm::scale(glm::mat4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // The clamps here keep the matrix finite for any ordinary settings: a near plane of 0 becomes
  // 0.0001, a far plane at or before the near one is pushed just past it, a field of view of 0
  // becomes 1 degree, and an aspect of 0 or less becomes 1.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect > 0 ? aspect : 1.0f, nearPlane,
                          farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
  const Vector4 eye = ViewMatrix() * Vector4(world, 1);
  const Vector4 clip = ProjectionMatrix(aspect) * eye;
  // w is 0 for a point in the camera's own plane; the tiny substitute avoids dividing by zero and
  // throws the point far off screen instead.
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  // Maps -1..1 to 0..1, so a point straight ahead gives x = y = 0.5. Points behind the camera
  // still get an x and y, mirrored by the negative w, so callers must check that z is positive
  // before using them.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

// ---------------------------------------------------------------- materials and renderers

void Material::SetColor(std::string_view property, Color c) {
  if (property == "_Color")
    color = c;
  else if (property == "_EmissionColor")
    emissionColor = c;
}

Color Material::GetColor(std::string_view property) const {
  // An unknown property reads as the main colour, although SetColor ignores it.
  return property == "_EmissionColor" ? emissionColor : color;
}

void Material::SetTexture(std::string_view property, std::string picture) {
  if (property == "_MainTex") texture = std::move(picture);
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  if (property == "_MainTex") textureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  return property == "_MainTex" ? textureOffset : Vector2(0, 0);
}

Material& MeshRenderer::sharedMaterial() {
  // Handles both an empty list and a null first slot. Further slots are left as they are.
  if (materials.empty() || !materials.front()) {
    if (materials.empty()) materials.emplace_back();
    materials.front() = std::make_shared<Material>();
  }
  return *materials.front();
}

Material& MeshRenderer::material() {
  Material& m = sharedMaterial();
  // Copy on write: a use count above 1 means someone else holds this material. The copy is
  // complete before the slot lets go of the old one, so m is still valid while it is read. The
  // next call finds a count of 1 and returns the same material, unless it has been shared again.
  if (materials.front().use_count() > 1) materials.front() = std::make_shared<Material>(m);
  return *materials.front();
}

void MeshRenderer::OnAttach() {
  RenderSystem::Of().renderers.push_back(this);
}
void MeshRenderer::OnDetach() {
  std::erase(RenderSystem::Of().renderers, this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
  // This is the live list, not a copy: attaching or detaching a renderer while looping over it
  // invalidates the iterators.
  return RenderSystem::Of().renderers;
}

std::vector<MeshRenderer*> MeshRenderer::AllVisible() {
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : RenderSystem::Of().renderers)
    if (r->isVisible()) out.push_back(r);
  return out;
}

void Light::OnAttach() {
  RenderSystem::Of().lights.push_back(this);
}
void Light::OnDetach() {
  std::erase(RenderSystem::Of().lights, this);
}

std::vector<Light*> Light::AllActive() {
  std::vector<Light*> out;
  for (Light* l : RenderSystem::Of().lights)
    if (l->isActiveAndEnabled()) out.push_back(l);
  // Stays in attach order; unlike cameras, lights have no depth to sort by.
  return out;
}

// ---------------------------------------------------------------- particles

void ParticleEmitter::OnAttach() {
  RenderSystem::Of().emitters.push_back(this);
  // Mixes the list size into the seed so that emitters attached one after another do not throw
  // identical patterns. The first one has size 1, which turns the default seed into 8.
  seed_ ^= static_cast<std::uint32_t>(RenderSystem::Of().emitters.size() * 2654435761u);
}
void ParticleEmitter::OnDetach() {
  std::erase(RenderSystem::Of().emitters, this);
}

std::vector<ParticleEmitter*> ParticleEmitter::AllActive() {
  std::vector<ParticleEmitter*> out;
  for (ParticleEmitter* e : RenderSystem::Of().emitters)
    if (e->isActiveAndEnabled() && e->liveCount() > 0) out.push_back(e);
  return out;
}

float ParticleEmitter::Unit() {
  // A linear congruential step that relies on unsigned arithmetic wrapping at 2^32.
  seed_ = seed_ * 1664525u + 1013904223u;
  // Drops the low 8 bits, the least random ones of such a generator. The 24 that remain fit a
  // float exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Spawn() {
  // A full emitter drops the new particle rather than replacing an old one.
  if (liveCount() >= maxParticles) return;
  // A direction in the cone round the object's up: tilt by up to `spread` of a right angle.
  const float turn = Unit() * 6.2831853f, tilt = Unit() * std::clamp(spread, 0.0f, 1.0f) * 1.5707963f;
  // A unit vector with y as the cone's axis: tilt 0 gives (0, 1, 0), and a tilt of a right angle
  // lies flat in the xz plane.
  const Vector3 local(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
  const Vector3 dir = transform().rotation() * local;
  // The speed varies by up to 30 percent either way, so a speed of 3 gives 2.1 to 3.9. Origin and
  // direction are fixed in world space here, and later movement of the object does not touch them.
  born_.push_back({transform().position(), dir * (speed * (0.7f + 0.6f * Unit())), clock_});
  viewStale_ = true;
}

const std::vector<ParticleEmitter::Particle>& ParticleEmitter::particles() const {
  // The list is rebuilt at most once per change, however often it is asked for. The returned
  // reference shows new contents after the next rebuild, so it should not be kept across frames.
  if (!viewStale_) return view_;
  view_.clear();
  for (std::size_t i = head_; i < born_.size(); ++i) {
    const Born& b = born_[i];
    const float age = static_cast<float>(clock_ - b.time);
    const Vector3 fall(0, -gravity * age, 0);
    // Constant acceleration in closed form: fall is the velocity gained, and half of it times the
    // age is the distance. With gravity 10 and age 2, fall is -20 and the particle has dropped 20
    // below its straight path.
    view_.push_back({b.origin + b.velocity * age + fall * (age / 2), b.velocity + fall, age});
  }
  viewStale_ = false;
  return view_;
}

void ParticleEmitter::Burst(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

Color ParticleEmitter::ColorAt(float age) const {
  // A lifetime of 0 or less counts as fully aged, which avoids the division and gives the end
  // colour.
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  return {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
          startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
}

float ParticleEmitter::SizeAt(float age) const {
  const float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
  // With the default settings, a particle aged 0.4 of its 0.8 seconds is halfway, so its size is
  // 0.3.
  return startSize + (endSize - startSize) * t;
}

void ParticleEmitter::OnEnable() {
  Burst(burstOnEnable);
}

void ParticleEmitter::OnDisable() {
  born_.clear();
  head_ = 0;
  // Clears the fraction as well, so that coming back on starts a fresh count.
  owed_ = 0;
  viewStale_ = true;
}

void ParticleEmitter::Update() {
  const float dt = Time::deltaTime();
  // The clock moves first, so expiry and new births in this frame use the same time.
  clock_ += dt;
  if (born_.empty() && !emitting) return;  // most emitters most frames: nothing alive, nothing to make
  while (head_ < born_.size() && clock_ - born_[head_].time >= lifetime) ++head_;
  // The dead are dropped from the front once they are all or half of the list.
  if (head_ == born_.size() || (head_ >= 32 && head_ * 2 >= born_.size())) {
    // Erasing shifts all survivors down, so it waits until that is cheap for the number removed:
    // 40 dead of 100 stay, 50 of 100 go. head_ indexes born_ and must return to 0 in the same
    // step.
    born_.erase(born_.begin(), born_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  viewStale_ = true;
  if (!emitting) return;
  // Carries the fraction between frames: a rate of 30 at 60 frames a second adds 0.5 each time, so
  // one particle appears every second frame. A negative rate counts as 0.
  owed_ += std::max(0.0f, rate) * dt;
  // The debt is paid even when Spawn refuses because the emitter is full, so no backlog bursts out
  // once there is room.
  for (; owed_ >= 1; owed_ -= 1) Spawn();
}

// ---------------------------------------------------------------- settings

namespace RenderSettings {
Settings& Current() {
  return RenderSystem::Of().settings;
}
const std::shared_ptr<SkyMaterial>& skybox() {
  return Current().skybox;
}
void SetSkybox(std::shared_ptr<SkyMaterial> sky) {
  Current().skybox = std::move(sky);
}
Color ambientLight() {
  return Current().ambientLight;
}
void SetAmbientLight(Color c) {
  Current().ambientLight = c;
}
}  // namespace RenderSettings

// ---------------------------------------------------------------- content

namespace {

// One named-entry content file, read once per run (or until ReloadRenderContent).
template <class T>
struct NamedFile {
  // Set on the first attempt, even a failed one, so a bad file is not opened and logged again on
  // each lookup.
  bool read = false;
  bool failed = false;
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries;
};

NamedFile<SkyMaterial>& Skies() {
  static NamedFile<SkyMaterial> f;
  return f;
}
NamedFile<Material>& Materials() {
  static NamedFile<Material> f;
  return f;
}

// What a look sets on an emitter: every setting of ParticleEmitter but its on-off state.
struct ParticleLook {
  std::string name;
  // These apply to keys an entry leaves out; the emitter's earlier values are not kept.
  float rate = 30, lifetime = 0.8f, speed = 3, spread = 0.3f, gravity = 0, startSize = 0.5f, endSize = 0.1f;
  Color startColor{1, 0.85f, 0.4f, 1}, endColor{1, 0.25f, 0.05f, 0};
  bool emitting = true;
  int burstOnEnable = 0;
  int maxParticles = 256;
};
NamedFile<ParticleLook>& ParticleLooks() {
  static NamedFile<ParticleLook> f;
  return f;
}

// Accepts {"<listKey>": [...]} or a bare list.
template <class T>
void ReadNamedFile(NamedFile<T>& out, const std::string& file, const std::string& listKey,
                   const std::function<T(ContentReader&)>& parse) {
  out.read = true;
  auto doc = ContentFile::Open(file);
  if (!doc) {
    out.failed = true;
    Log::Error(doc.error().Message());
    return;
  }
  // Declared out here because root may point into it for the rest of the function.
  nlohmann::json wrapped;
  const nlohmann::json* root = &doc->root();
  if (root->is_array()) {
    wrapped = nlohmann::json::object({{listKey, *root}});
    root = &wrapped;
  }
  ContentReader r(*root, file);
  // Filled aside and moved into place only at the end, so a file with an error publishes none of
  // its entries.
  std::map<std::string, std::shared_ptr<T>, std::less<>> entries;
  r.Array(listKey, [&](ContentReader& e, std::size_t) {
    T item = parse(e);
    if (!e.ok()) return;
    if (item.name.empty()) return e.Fail(e.where() + "/name", "must not be empty");
    if (entries.contains(item.name)) return e.Fail(e.where() + "/name", "'" + item.name + "' appears twice");
    // Copied before the move: the right side of an assignment is evaluated first, so
    // entries[item.name] would use a name already moved from.
    const std::string name = item.name;
    entries[name] = std::make_shared<T>(std::move(item));
  });
  if (!r.ok()) {
    out.failed = true;
    Log::Error(r.error()->Message());
    return;
  }
  out.entries = std::move(entries);
}

SkyMaterial ParseSky(ContentReader& r) {
  SkyMaterial s;
  s.name = r.String("name");
  const std::string kind = r.String("kind", "gradient");
  if (kind == "procedural")
    s.kind = SkyMaterial::Kind::Procedural;
  else if (kind != "gradient" && r.ok())
    r.Fail(r.where() + "/kind", "expected \"gradient\" or \"procedural\"");
  s.top = r.Colour("top", s.top);
  s.horizon = r.Colour("horizon", s.horizon);
  s.bottom = r.Colour("bottom", s.bottom);
  s.sunDirection = r.Vec3("sunDirection", s.sunDirection);
  // A direction needs some length to be normalised. The check is skipped after an earlier failure,
  // so the first error is the one that stands.
  if (r.ok() && glm::length(s.sunDirection) < 1e-6f) r.Fail(r.where() + "/sunDirection", "must not be zero");
  s.sunColor = r.Colour("sunColor", s.sunColor);
  s.sunSize = r.Float("sunSize", 0, 1, s.sunSize);
  s.clouds = r.Float("clouds", 0, 1, s.clouds);
  s.stars = r.Float("stars", 0, 1, s.stars);
  return s;
}

ParticleLook ParseParticleLook(ContentReader& r) {
  ParticleLook p;
  p.name = r.String("name");
  p.rate = r.Float("rate", 0, 1000, p.rate);
  p.lifetime = r.Float("lifetime", 0.01f, 30, p.lifetime);
  p.speed = r.Float("speed", 0, 200, p.speed);
  p.spread = r.Float("spread", 0, 1, p.spread);
  p.gravity = r.Float("gravity", -100, 100, p.gravity);
  p.startSize = r.Float("startSize", 0, 50, p.startSize);
  p.endSize = r.Float("endSize", 0, 50, p.endSize);
  p.startColor = r.Colour("startColor", p.startColor);
  p.endColor = r.Colour("endColor", p.endColor);
  p.emitting = r.Bool("emitting", p.emitting);
  p.burstOnEnable = r.Int("burstOnEnable", 0, 4096, p.burstOnEnable);
  p.maxParticles = r.Int("maxParticles", 1, 4096, p.maxParticles);
  return p;
}

Material ParseMaterial(ContentReader& r) {
  Material m;
  m.name = r.String("name");
  m.color = r.Colour("color", m.color);
  m.texture = r.String("texture", "");
  // Read as three numbers, of which only x and y are used.
  const Vector3 off = r.Vec3("textureOffset", {0, 0, 0});
  const Vector3 scale = r.Vec3("textureScale", {1, 1, 0});
  m.textureOffset = {off.x, off.y};
  m.textureScale = {scale.x, scale.y};
  m.emissionColor = r.Colour("emissionColor", m.emissionColor);
  return m;
}

// The entry of that name, the file read on first use; nullptr (one log line) when the entry or the
// file is missing or damaged. `what` names an entry in the message ("sky").
template <class T>
std::shared_ptr<T> FindNamed(NamedFile<T>& f, const std::string& file, const std::string& listKey,
                             T (*parse)(ContentReader&), const char* what, const std::string& name) {
  // T is spelled out because it cannot be deduced through std::function from a plain function
  // pointer.
  if (!f.read) ReadNamedFile<T>(f, file, listKey, parse);
  // Silent on purpose: the read has already logged the reason. A name missing from a good file, by
  // contrast, is logged on every call.
  if (f.failed) return nullptr;
  auto it = f.entries.find(name);
  if (it == f.entries.end()) {
    Log::Error(file + ": no " + what + " named '" + name + "'");
    return nullptr;
  }
  return it->second;
}

}  // namespace

std::shared_ptr<SkyMaterial> LoadSky(const std::string& name) {
  // Hands out the cached object itself, so a change made through one pointer is seen by every
  // holder.
  return FindNamed(Skies(), "skies.json", "skies", ParseSky, "sky", name);
}

std::shared_ptr<Material> LoadMaterial(const std::string& name) {
  auto m = FindNamed(Materials(), "materials.json", "materials", ParseMaterial, "material", name);
  // Copied so that tinting one loaded material leaves the cache and other users alone.
  return m ? std::make_shared<Material>(*m) : nullptr;
}

bool ParticleEmitter::UseLook(const std::string& name) {
  auto look = FindNamed(ParticleLooks(), "particles.json", "particles", ParseParticleLook, "look", name);
  // The emitter keeps all its settings when the look is not found.
  if (!look) return false;
  const ParticleLook& p = *look;
  // Living particles keep the velocity they were born with, but lifetime, gravity, colours and
  // sizes are read as they age, so those change for them too. burstOnEnable waits for the next
  // OnEnable.
  rate = p.rate;
  lifetime = p.lifetime;
  speed = p.speed;
  spread = p.spread;
  gravity = p.gravity;
  startSize = p.startSize;
  endSize = p.endSize;
  startColor = p.startColor;
  endColor = p.endColor;
  emitting = p.emitting;
  burstOnEnable = p.burstOnEnable;
  maxParticles = static_cast<std::size_t>(p.maxParticles);
  return true;
}

void ReloadRenderContent() {
  // Fresh values also clear the read and failed flags, so the next lookup opens the file again.
  // Objects already handed out live on through their shared pointers.
  Skies() = {};
  Materials() = {};
  ParticleLooks() = {};
  ClearAnimatorCache();
}

// ---------------------------------------------------------------- timeline

void TimelinePlayer::Play() {
  // Only a pause keeps the time. Calling this while already playing, or after the end, starts
  // again from 0.
  if (!paused_) time_ = 0;
  playing_ = true;
  paused_ = false;
}

void TimelinePlayer::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void TimelinePlayer::Pause() {
  // Without this check, pausing a stopped or finished timeline would make the next Play go on from
  // the old time.
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void TimelinePlayer::SetTime(double t) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  // Playing or paused state is unchanged.
  time_ = std::clamp(t, 0.0, std::max(0.0, duration));
}

void TimelinePlayer::OnEnable() {
  // Applies each time the object comes on, not just the first: a paused timeline goes on and a
  // finished one restarts.
  if (playOnAwake && !playing_) Play();
}

void TimelinePlayer::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  if (time_ >= duration) {
    // The time and flag are settled before the callback runs, so onFinished can call Play to loop.
    // A duration of 0 finishes on the first update.
    time_ = std::max(0.0, duration);
    playing_ = false;
    if (onFinished) onFinished();
  }
}

MeshRenderer* CreateMesh(Transform* parent, std::string name, MeshKind kind, Vector3 position, Vector3 scale,
                         Color color, Vector3 euler) {
  GameObject* o = CreateGameObject(std::move(name), parent);
  o->transform().SetLocalPosition(position);
  o->transform().SetLocalScale(scale);
  o->transform().SetLocalEulerAngles(euler);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = kind;
  // A new renderer has no material yet, so this creates one of its own and the colour affects no
  // other mesh.
  r->material().color = color;
  return r;
}

}  // namespace engine
