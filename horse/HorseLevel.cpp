/*
 * Turns a horse level document into a checked HorseLevel, and that into scene objects. Load opens
 * the file and hands it to Read, which checks the horse keys, then has TrackSource read the track,
 * and only then bounds the fences by the length of the resulting path. Build gives the same track
 * JSON to TrackSource again to make the road, recolours it and adds fences, trees, finish, water
 * and pick-ups under one root. Problems come back as error results, not exceptions.
 */
#include "horse/HorseLevel.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

#include "core/HorseLevelFiles.h"
#include "horse/Distance_cal.h"
#include "horse/Game_Failed_Collider.h"
#include "horse/LevelComplete.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"

using engine::Color;
using engine::ContentReader;
using engine::GameObject;
using engine::MeshKind;
using engine::Transform;
using engine::Vector3;

namespace HorseLevels {

namespace {

HorsePose Pose(ContentReader& r, const std::string& key) {
  ContentReader p = r.Object(key);
  return {p.Vec3("position"), p.Float("heading", -360, 360, 0)};
}

// A size of 0 or less on one axis is reported at the entry's own place; the box is still returned,
// and Read refuses the level at its next r.ok() check.
HorseLevelBox Box(ContentReader& r, const std::string& fallbackName) {
  HorseLevelBox b{r.String("name", fallbackName), r.Vec3("position"), r.Vec3("size")};
  if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0)) r.Fail(r.where() + "/size", "must be above 0");
  return b;
}

// TrackSource takes a whole document, so the track part is written out as one of its own, under
// the level's file name.
engine::ContentFile TrackFile(const HorseLevel& level) {
  auto file = engine::ContentFile::FromText(level.file, level.track.dump());
  return std::move(*file);  // the document was parsed once already
}

// TrackSource gives places counted from the track's own root, so "/segments/2" becomes
// "/track/segments/2", where the author of the level file finds it.
engine::ContentError InTrack(engine::ContentError e) {
  e.where = "/track" + e.where;
  return e;
}

GameObject* Mesh(Transform* parent, const std::string& name, MeshKind kind, const Vector3& at, const Vector3& size,
                 const Color& color) {
  GameObject* o = engine::CreateGameObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->transform().SetLocalScale(size);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = kind;
  r->material().color = color;
  return o;
}

// A vector with almost no horizontal part gives +Z instead of a division by zero.
Vector3 Flat(Vector3 v) {
  v.y = 0;
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : Vector3(0, 0, 1);
}

// Sums the differences of red, green and blue and ignores alpha: 0.005 off in each channel makes
// 0.015 and still matches.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.03f;
}

// The road of the shared builder becomes a dirt path through the grass.
void Countryside(GameObject& track) {
  // Pieces are recognised by colour alone, so road, pad and ramp must stay equal to what the
  // shared builder paints; a piece of another colour keeps its own.
  const Color road{0.30f, 0.31f, 0.34f, 1}, pad{0.35f, 0.35f, 0.33f, 1}, ramp{0.95f, 0.62f, 0.12f, 1};
  for (auto* r : track.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Material& m = r->material();
    if (Near(m.color, road) || Near(m.color, ramp))
      m.color = {0.52f, 0.40f, 0.26f, 1};
    else if (Near(m.color, pad))
      m.color = {0.40f, 0.55f, 0.28f, 1};
  }
}

// Depth first, the object itself before its children, so the first match in child order wins;
// nullptr when none has the tag.
GameObject* FindTagged(Transform& t, const std::string& tag) {
  if (t.gameObject().tag == tag) return &t.gameObject();
  for (Transform* c : t.children())
    if (GameObject* found = FindTagged(*c, tag)) return found;
  return nullptr;
}

GameObject* FindNamed(Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t.gameObject();
  for (Transform* c : t.children())
    if (GameObject* found = FindNamed(*c, name)) return found;
  return nullptr;
}

// Trees on both sides of the path, a fixed pattern per level so every run looks the same.
void Trees(Transform* root, const std::vector<TrackPathPoint>& path, int level) {
  // Leaves the first six points and the last stretch clear for the start and the finish; a path of
  // 12 points or fewer gets no trees.
  for (std::size_t i = 6; i + 6 < path.size(); i += 3) {
    const Vector3 a = path[i].position, b = path[i + 1].position;
    Vector3 along = b - a;
    along.y = 0;
    if (glm::length(along) < 1e-3f) continue;
    along = glm::normalize(along);
    // The path's direction turned a quarter to the right: +Z gives +X.
    const Vector3 side{along.z, 0, -along.x};
    // k runs from 0 to 10 and varies distance, height and crown. On level 2 at i = 6 it is (42 +
    // 26) % 11 = 2, and 6 / 3 is even, so the tree stands 13 m to the right with a trunk 4 m high.
    const auto k = static_cast<float>((i * 7 + static_cast<std::size_t>(level) * 13) % 11);
    const float offset = (i / 3 % 2 == 0 ? 1.0f : -1.0f) * (11 + k);
    // Lowered by the same 0.5 that Barn and PointAlong take off a path point to reach its foot.
    const Vector3 at = a + side * offset - Vector3(0, 0.5f, 0);
    GameObject* tree = engine::CreateGameObject("Tree" + std::to_string(i), root);
    tree->transform().SetLocalPosition(at);
    const float h = 3.5f + k * 0.25f;
    Mesh(&tree->transform(), "Trunk", MeshKind::Cylinder, {0, h / 2, 0}, {0.45f, h, 0.45f}, {0.38f, 0.25f, 0.14f, 1});
    Mesh(&tree->transform(), "Crown", MeshKind::Sphere, {0, h + 1.2f, 0}, Vector3(3.2f + k * 0.15f),
         {0.18f + k * 0.01f, 0.42f, 0.16f, 1});
  }
}

// A red barn beside the finish's run-out.
void Barn(Transform* root, const Vector3& at, const Vector3& along) {
  GameObject* barn = engine::CreateGameObject("Barn", root);
  const Vector3 side{along.z, 0, -along.x};
  barn->transform().SetLocalPosition(at + side * 16.0f - Vector3(0, 0.5f, 0));
  barn->transform().SetLocalRotation(engine::LookRotation(along));
  Mesh(&barn->transform(), "Walls", MeshKind::Box, {0, 3, 0}, {10, 6, 14}, {0.62f, 0.14f, 0.1f, 1});
  GameObject* roof =
      Mesh(&barn->transform(), "Roof", MeshKind::Wedge, {0, 7.5f, 0}, {10.6f, 3, 14.6f}, {0.3f, 0.3f, 0.32f, 1});
  (void)roof;
  // The walls are 10 wide, so their side towards the path is at x = -5; the door's middle at -5.02
  // lets it stand out by 0.07 instead of sharing the wall's plane.
  Mesh(&barn->transform(), "Door", MeshKind::Box, {-5.02f, 2, 0}, {0.1f, 4, 4}, {0.95f, 0.92f, 0.85f, 1});
}

void Finish(GameObject& root, const std::vector<TrackPathPoint>& path) {
  // The gate comes from the track builder and is known by its tag; without it the level gets no
  // LevelComplete, no confetti and no barn.
  GameObject* gate = FindTagged(root.transform(), "LevelComplete");
  if (!gate) return;
  auto* finish = gate->AddComponent<LevelComplete>();
  finish->dummyCamera = FindNamed(root.transform(), "EndCamera");
  // Confetti over the line, shown when the horse crosses it.
  const Color colours[] = {{1, 0.85f, 0.2f, 1}, {0.9f, 0.2f, 0.3f, 1}, {0.2f, 0.6f, 1, 1}, {0.3f, 0.9f, 0.4f, 1}};
  for (int i = 0; i < 12; ++i) {
    // 0.5236 radians is 30 degrees, so the twelve spheres go once round a flat ring 8 m wide.
    // Sphere 3 is at 90 degrees: x about 0, height 4, depth 0.5.
    const float a = static_cast<float>(i) * 0.5236f;
    GameObject* p =
        Mesh(&gate->transform(), "Particle" + std::to_string(i), MeshKind::Sphere,
             {std::cos(a) * 4, 4 + std::sin(a * 2) * 1.5f, std::sin(a) * 0.5f}, Vector3(0.35f), colours[i % 4]);
    p->SetActive(false);
    finish->particales.emplace_back(p);
  }
  // The barn is turned along the last stretch of the path, so it needs two points that differ on
  // the ground.
  if (path.size() >= 2) {
    Vector3 along = path.back().position - path[path.size() - 2].position;
    along.y = 0;
    if (glm::length(along) > 1e-3f) Barn(&root.transform(), path.back().position, glm::normalize(along));
  }
}

// The foot of the path `at` metres along it and the way it runs there.
HorseFenceLine PointAlong(const std::vector<TrackPathPoint>& path, float at) {
  // Walks the path, taking each stretch's length off `at` until the rest falls inside one. With
  // stretches of 10 m and at = 25, the third is reached with 5 left, and the point lies halfway
  // along it. On the last stretch the fraction is capped at 1, so a distance beyond the path lands
  // on its end.
  HorseFenceLine line;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Vector3 a = path[i].position, b = path[i + 1].position;
    const float length = glm::length(b - a);
    // Doubled points have no direction and would divide by zero below.
    if (length < 1e-4f) continue;
    line.along = Flat(b - a);
    if (at <= length || i + 2 == path.size()) {
      line.position = a + (b - a) * std::min(1.0f, at / length) - Vector3(0, 0.5f, 0);
      return line;
    }
    at -= length;
  }
  return line;
}

// A post-and-rail fence across the path, as wide as the path and a little more, one solid box for the
// horse to run into or jump.
void Fence(Transform* root, const std::string& name, const HorseFenceLine& line) {
  GameObject* fence = engine::CreateGameObject(name, root);
  fence->transform().SetLocalPosition(line.position);
  fence->transform().SetLocalRotation(engine::LookRotation(line.along));
  auto* solid = fence->AddComponent<engine::BoxCollider>();
  // Centred at half its height, so the box stands on the fence's foot. Mesh adds no colliders,
  // which leaves this box as the only solid part.
  solid->center = {0, kFenceHeight / 2, 0};
  solid->size = {line.width, kFenceHeight, 0.3f};
  const Color wood{0.45f, 0.3f, 0.17f, 1}, rail{0.93f, 0.91f, 0.86f, 1};
  // At least two posts, because the spacing divides by posts - 1. A width of 16 gives 6 + 1 = 7
  // posts from x = -8 to 8, about 2.67 m apart.
  const int posts = std::max(2, static_cast<int>(line.width / 2.5f) + 1);
  for (int i = 0; i < posts; ++i) {
    const float x = -line.width / 2 + line.width * static_cast<float>(i) / static_cast<float>(posts - 1);
    Mesh(&fence->transform(), "Post" + std::to_string(i), MeshKind::Box, {x, (kFenceHeight + 0.1f) / 2, 0},
         {0.16f, kFenceHeight + 0.1f, 0.16f}, wood);
  }
  Mesh(&fence->transform(), "TopRail", MeshKind::Box, {0, kFenceHeight - 0.1f, 0}, {line.width, 0.14f, 0.1f}, rail);
  Mesh(&fence->transform(), "LowRail", MeshKind::Box, {0, kFenceHeight * 0.45f, 0}, {line.width, 0.14f, 0.1f}, rail);
}

}  // namespace

float PathLength(const std::vector<TrackPathPoint>& path) {
  float length = 0;
  // i + 1 < size() also holds for an empty path, where size() - 1 would wrap round; no points or
  // one point give 0.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) length += glm::length(path[i + 1].position - path[i].position);
  return length;
}

// Problems met through r do not stop the reading; they count at the r.ok() checks, which stand
// before each step that relies on the keys read so far.
engine::Result<HorseLevel, engine::ContentError> Read(const engine::ContentFile& file, int index) {
  HorseLevel level;
  level.file = file.name();
  level.index = index;
  const nlohmann::json& json = file.root();
  ContentReader r(json, file.name());
  if (!json.is_object()) return engine::Error{engine::ContentError{file.name(), "", "expected an object"}};
  static const std::set<std::string> kTop = {"version", "mission", "sky",   "horse",       "rider",
                                             "fails",   "pickups", "track", "description", "fences"};
  // Unknown keys are refused, so a misspelt optional key such as "fence" is reported instead of
  // leaving the level quietly without fences.
  for (const auto& [key, value] : json.items())
    if (!kTop.contains(key)) r.Fail("/" + key, "not a key of a horse level");
  r.Int("version", 1, 1);
  r.String("description", "");
  level.mission = r.String("mission", "");
  level.sky = r.String("sky");
  // Looked up only while all before it is in order, so a sky key that already failed is not also
  // reported as an unknown sky.
  if (r.ok() && !engine::LoadSky(level.sky)) r.Fail("/sky", "no sky named '" + level.sky + "' in skies.json");
  level.horse = Pose(r, "horse");
  level.rider = Pose(r, "rider");
  if (r.Has("fails"))
    r.Array("fails",
            [&](ContentReader& f, std::size_t i) { level.fails.push_back(Box(f, "Water" + std::to_string(i))); });
  if (r.Has("pickups"))
    r.Array("pickups", [&](ContentReader& p, std::size_t) { level.pickups.push_back(p.Vec3("position")); });
  if (!r.Has("track")) r.Fail("/track", "missing");
  // Must come before at("track"), which throws when the key is missing.
  if (!r.ok()) return engine::Error{*r.error()};
  level.track = json.at("track");
  // The kind is tested first because value() throws on anything but an object.
  if (!level.track.is_object() || !level.track.value("ground", false))
    return engine::Error{
        engine::ContentError{file.name(), "/track/ground", "a horse level lies on open ground (true)"}};
  auto path = TrackSource::Read(TrackFile(level));
  if (!path) return engine::Error{InTrack(path.error())};
  level.path = *path;
  bool finish = false;
  // One segment of this kind is enough. A track without "segments" falls back to an empty array
  // and ends in the error below.
  for (const auto& s : level.track.value("segments", nlohmann::json::array()))
    finish = finish || s.value("kind", "") == "finish";
  if (!finish) return engine::Error{engine::ContentError{file.name(), "/track/segments", "needs a \"finish\" segment"}};
  if (r.Has("fences")) {
    // Room before a fence to get going, and after it to land before the end of the path.
    const float last = PathLength(level.path) - 10;
    // On a path of 200 m a fence may stand from 10 to 190 m.
    r.Array("fences", [&](ContentReader& f, std::size_t) { level.fences.push_back({f.Float("at", 10, last)}); });
    // Asked again because the fences were read after the first check.
    if (!r.ok()) return engine::Error{*r.error()};
  }
  return level;
}

engine::Result<HorseLevel> Load(int index) {
  const std::string relative = HorseLevelFiles::File(index);
  auto file = engine::ContentFile::Open(relative);
  if (!file) return engine::Error{file.error().Message()};
  auto level = Read(*file, index);
  if (!level) return engine::Error{level.error().Message()};
  return std::move(*level);
}

// All goes under a new root, so a refused track is undone by destroying that one object. horse and
// prompt are only handed on to the pick-ups.
engine::Result<Built> Build(const HorseLevel& level, Transform* parent, Transform* horse, engine::Animator* prompt) {
  GameObject* root = engine::CreateGameObject(fmt::format("HorseLevel_{:02d}", level.index), parent);
  auto built = TrackSource::Build(TrackFile(level), &root->transform());
  if (!built) {
    engine::Destroy(root);
    return engine::Error{InTrack(built.error()).Message()};
  }
  Countryside(*built.value().root);
  auto* path = root->AddComponent<HorseLevelPath>();
  path->points = built.value().path;
  // Two metres more than the road on each side: the default road of 12 gives fences 16 wide.
  const float width = level.track.value("roadWidth", 12.0f) + 4;
  for (std::size_t i = 0; i < level.fences.size(); ++i) {
    HorseFenceLine line = PointAlong(path->points, level.fences[i].at);
    line.width = width;
    Fence(&root->transform(), "Fence" + std::to_string(i), line);
    // The autopilot gets the very line the fence was built from, width included, so what it jumps
    // is where the fence stands.
    path->fences.push_back(line);
  }
  Trees(&root->transform(), built.value().path, level.index);
  Finish(*root, built.value().path);
  for (const HorseLevelBox& f : level.fails) {
    GameObject* zone = engine::CreateGameObject(f.name, &root->transform());
    zone->transform().SetLocalPosition(f.position);
    auto* volume = zone->AddComponent<engine::BoxCollider>();
    // A trigger reports the horse's contact to Game_Failed_Collider without stopping it like a
    // wall.
    volume->SetTrigger(true);
    volume->size = f.size;
    zone->AddComponent<Game_Failed_Collider>();
    // Taking off the zone's own height keeps the water 0.03 above the root however deep the volume
    // lies: at y = -1 the local height is 1.03.
    Mesh(&zone->transform(), "Water", MeshKind::Box, {0, 0.03f - f.position.y, 0}, {f.size.x, 0.04f, f.size.z},
         {0.2f, 0.45f, 0.75f, 1});
  }
  for (std::size_t i = 0; i < level.pickups.size(); ++i) {
    GameObject* pick = engine::CreateGameObject("Pickup" + std::to_string(i), &root->transform());
    pick->transform().SetLocalPosition(level.pickups[i]);
    // Turned by 90 degrees about Z, the cylinder lies on its side; at 1 m across, its middle
    // belongs at 0.5 to rest on the ground.
    Mesh(&pick->transform(), "HayBale", MeshKind::Cylinder, {0, 0.5f, 0}, {1, 1, 1}, {0.85f, 0.72f, 0.3f, 1})
        ->transform()
        .SetLocalEulerAngles({0, 0, 90});
    auto* distance = pick->AddComponent<Distance_cal>();
    distance->other = horse;
    distance->prompt = prompt;
  }
  return Built{root, built.value().path};
}

}  // namespace HorseLevels
