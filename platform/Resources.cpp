/*
 * Builds objects from registered prefab functions and reads checked values out of JSON content.
 * Instantiate looks a path up in the registry, runs its builder on a new root and then tells the
 * observers. On the content side, ContentFile parses the text and ContentReader walks the result
 * by key. A reader and its children share one error slot, so a failure deep in a nested list stops
 * further reads everywhere and shows up at the top reader.
 */
#include "platform/Resources.h"

#include <map>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Observers.h"

namespace engine {

class PrefabInstance : public Component {
 public:
  explicit PrefabInstance(std::string p) : path(std::move(p)) {}
  std::string path;
};

namespace Resources {
namespace {
std::map<std::string, PrefabBuilder>& Registry() {
  static std::map<std::string, PrefabBuilder> r;
  return r;
}
Observers<const std::string&, GameObject&>& InstantiateObservers() {
  static Observers<const std::string&, GameObject&> observers;
  return observers;
}
}  // namespace

int AddInstantiateObserver(std::function<void(const std::string& path, GameObject&)> observer) {
  return InstantiateObservers().Add(std::move(observer));
}
void RemoveInstantiateObserver(int id) {
  InstantiateObservers().Remove(id);
}
void RemoveAllInstantiateObservers() {
  InstantiateObservers().Clear();
}

// Instantiate puts the component on the root it creates, so ask with that root, not with a child
// the builder made.
std::string PathOf(const GameObject& object) {
  auto* p = object.GetComponent<PrefabInstance>();
  return p ? p->path : std::string();
}

// Registering a path again replaces its builder; objects already made stay as they are.
void RegisterPrefab(const std::string& path, PrefabBuilder builder) {
  Registry()[path] = std::move(builder);
}
bool HasPrefab(const std::string& path) {
  return Registry().contains(path);
}
// Sorted by path, since the registry is an ordered map.
std::vector<std::string> PrefabPaths() {
  std::vector<std::string> out;
  for (auto& [p, b] : Registry()) out.push_back(p);
  return out;
}

GameObject* Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  auto it = Registry().find(path);
  if (it == Registry().end()) {
    Log::Error("Missing resource: '" + path + "'; nothing created");
    return nullptr;
  }
  // A copy, so a builder that registers its own path anew does not destroy the function that is
  // running.
  PrefabBuilder builder = it->second;
  // The path "ui/menus/Pause" names its object "Pause(Clone)"; a path without a slash is used
  // whole.
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  GameObject* made = Construct([&] {
    GameObject* root = CreateGameObject(name + "(Clone)", parent);
    // The path and the placement are set before the builder runs, so the builder can already read
    // them, and what it sets itself wins.
    root->AddComponent<PrefabInstance>(path);
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    builder(*root);
    return root;
  });
  if (made) InstantiateObservers().Notify(path, *made);
  return made;
}
}  // namespace Resources

// Gives "levels.json at /levels/3/time: missing", or "levels.json: not valid JSON" when no place
// is known.
std::string ContentError::Message() const {
  std::string m = file;
  if (!where.empty()) m += " at " + where;
  return m + ": " + what;
}

Result<ContentFile, ContentError> ContentFile::Open(const std::string& relative) {
  auto text = Files::ReadAll(Files::ContentFolder() / relative);
  // A failed read names no place, because the fault is with the file as a whole.
  if (!text) return Error{ContentError{relative, "", text.error()}};
  return FromText(relative, *text);
}

Result<ContentFile, ContentError> ContentFile::FromText(std::string name, const std::string& text) {
  try {
    ContentFile f;
    f.json_ = nlohmann::json::parse(text);
    f.name_ = std::move(name);  // after the parse: the error below still needs the name
    return f;
  } catch (const nlohmann::json::parse_error& e) {
    return Error{ContentError{name, "byte " + std::to_string(e.byte), "not valid JSON"}};
  } catch (const nlohmann::json::exception& e) {  // a number out of range (1e999)
    return Error{ContentError{name, "", std::string("not valid JSON: ") + e.what()}};
  }
}

// Starts a new error slot for a top-level reader; Array and Object use the private constructor to
// pass theirs on.
ContentReader::ContentReader(const nlohmann::json& value, std::string file, std::string where)
    : ContentReader(value, std::move(file), std::move(where), std::make_shared<std::optional<ContentError>>()) {}

// The value is held by reference, so the JSON document must outlive the reader and its children.
ContentReader::ContentReader(const nlohmann::json& value, std::string file, std::string where,
                             std::shared_ptr<std::optional<ContentError>> error)
    : value_(value), file_(std::move(file)), where_(std::move(where)), error_(std::move(error)) {
  // A plain number or text fails here, so Array suits lists of objects or of lists.
  if (!value_.is_object() && !value_.is_array()) Fail(where_, "expected an object");
}

void ContentReader::Fail(const std::string& where, const std::string& what) {
  // Later failures are ignored, which keeps the first cause from being hidden by what follows from
  // it.
  if (!*error_) *error_ = ContentError{file_, where.empty() ? "/" : where, what};
}

bool ContentReader::Has(const std::string& key) const {
  return value_.is_object() && value_.contains(key);
}

// Returns null once anything has failed, without adding an error; this is what makes the typed
// reads fall back to their defaults.
const nlohmann::json* ContentReader::Field(const std::string& key, bool required) {
  if (*error_) return nullptr;
  if (!value_.is_object() || !value_.contains(key)) {
    if (required) Fail(where_ + "/" + key, "missing");
    return nullptr;
  }
  return &value_.at(key);
}

// A failure gives min, so the caller still holds a number within its own range until it checks
// ok().
int ContentReader::Int(const std::string& key, int min, int max) {
  const auto* f = Field(key, true);
  if (!f) return min;
  if (!f->is_number_integer()) {
    Fail(where_ + "/" + key, "expected a whole number");
    return min;
  }
  // Read wider than int, so that 5000000000 is refused by the range check and not cut down to some
  // other number first.
  const auto v = f->get<long long>();
  if (v < min || v > max) {
    Fail(where_ + "/" + key,
         "must be from " + std::to_string(min) + " to " + std::to_string(max) + ", is " + std::to_string(v));
    return min;
  }
  return static_cast<int>(v);
}

// The fallback stands for an absent key only. A key that is present but wrong is still an error,
// and the fallback itself is not range-checked.
int ContentReader::Int(const std::string& key, int min, int max, int fallback) {
  return Has(key) ? Int(key, min, max) : fallback;
}

float ContentReader::Float(const std::string& key, float min, float max) {
  const auto* f = Field(key, true);
  if (!f) return min;
  if (!f->is_number()) {
    Fail(where_ + "/" + key, "expected a number");
    return min;
  }
  const auto v = f->get<double>();
  // Written as a negated "inside the range" so that a NaN, which fails both comparisons, would be
  // refused too.
  if (!(v >= min && v <= max)) {
    Fail(where_ + "/" + key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
    return min;
  }
  return static_cast<float>(v);
}

float ContentReader::Float(const std::string& key, float min, float max, float fallback) {
  return Has(key) ? Float(key, min, max) : fallback;
}

bool ContentReader::Bool(const std::string& key) {
  const auto* f = Field(key, true);
  if (!f) return false;
  if (!f->is_boolean()) {
    Fail(where_ + "/" + key, "expected true or false");
    return false;
  }
  return f->get<bool>();
}

bool ContentReader::Bool(const std::string& key, bool fallback) {
  return Has(key) ? Bool(key) : fallback;
}

std::string ContentReader::String(const std::string& key) {
  const auto* f = Field(key, true);
  if (!f) return {};
  if (!f->is_string()) {
    Fail(where_ + "/" + key, "expected a text");
    return {};
  }
  return f->get<std::string>();
}

std::string ContentReader::String(const std::string& key, const std::string& fallback) {
  return Has(key) ? String(key) : fallback;
}

Vector3 ContentReader::Vec3(const std::string& key) {
  const auto* f = Field(key, true);
  if (!f) return {};
  // The size is tested before the elements are touched, because indexing a const JSON array past
  // its end is undefined.
  if (!f->is_array() || f->size() != 3 || !(*f)[0].is_number() || !(*f)[1].is_number() || !(*f)[2].is_number()) {
    Fail(where_ + "/" + key, "expected [x, y, z]");
    return {};
  }
  return {(*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>()};
}

Vector3 ContentReader::Vec3(const std::string& key, const Vector3& fallback) {
  return Has(key) ? Vec3(key) : fallback;
}

Color ContentReader::Colour(const std::string& key, const Color& fallback) {
  if (!Has(key)) return fallback;
  const auto* f = Field(key, true);
  if (!f) return fallback;
  if (!f->is_array() || (f->size() != 3 && f->size() != 4)) {
    Fail(where_ + "/" + key, "expected [r, g, b] or [r, g, b, a] from 0 to 1");
    return fallback;
  }
  // Alpha starts at 1, so [1, 0.5, 0] is an opaque colour.
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < f->size(); ++i) {
    if (!(*f)[i].is_number() || (*f)[i].get<double>() < 0 || (*f)[i].get<double>() > 1) {
      Fail(where_ + "/" + key + "/" + std::to_string(i), "expected a number from 0 to 1");
      return fallback;
    }
    c[i] = (*f)[i].get<float>();
  }
  return {c[0], c[1], c[2], c[3]};
}

void ContentReader::Array(const std::string& key, const std::function<void(ContentReader&, std::size_t)>& each,
                          std::size_t minCount, std::size_t maxCount) {
  const auto* f = Field(key, true);
  if (!f) return;
  if (!f->is_array()) {
    Fail(where_ + "/" + key, "expected a list");
    return;
  }
  // Checked before the loop, so a list of the wrong length gives no calls at all.
  if (f->size() < minCount || f->size() > maxCount) {
    Fail(where_ + "/" + key, "expected from " + std::to_string(minCount) + " to " + std::to_string(maxCount) +
                                 " entries, has " + std::to_string(f->size()));
    return;
  }
  // Stops after the element that failed. For key "levels" at the top, element 3 gets the place
  // "/levels/3", and its field "time" is reported as "/levels/3/time".
  for (std::size_t i = 0; i < f->size() && !*error_; ++i) {
    ContentReader child((*f)[i], file_, where_ + "/" + key + "/" + std::to_string(i), error_);
    each(child, i);
  }
}

ContentReader ContentReader::Object(const std::string& key) {
  // Static because the returned reader keeps a reference to it; a local object would be gone by
  // then. With the failure already recorded, reads through that reader give defaults.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const auto* f = Field(key, true);
  return ContentReader(f ? *f : kEmpty, file_, where_ + "/" + key, error_);
}

}  // namespace engine
