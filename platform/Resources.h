#pragma once
// Prefabs (builder functions registered by resource path) and data assets read from content/.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Result.h"

namespace engine {

class GameObject;
class Transform;

// Put on the root of every object made from a prefab: which resource it came from.
class PrefabInstance;

namespace Resources {

// A prefab builder makes the object tree under `root` (already created, named after the path's
// last part): widgets, behaviours, their fields and button bindings.
using PrefabBuilder = std::function<void(GameObject& root)>;

void RegisterPrefab(const std::string& path, PrefabBuilder builder);
bool HasPrefab(const std::string& path);
std::vector<std::string> PrefabPaths();
// Creates one instance; a missing resource is logged and gives nullptr.
GameObject* Instantiate(const std::string& path, const Vector3& position = {0, 0, 0},
                        const Quaternion& rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
// Observers told of every instance made (after its Awake/OnEnable), e.g. for the runner's screen
// events. AddInstantiateObserver returns the id for RemoveInstantiateObserver.
int AddInstantiateObserver(std::function<void(const std::string& path, GameObject&)> observer);
void RemoveInstantiateObserver(int id);
void RemoveAllInstantiateObservers();
// The resource path an object was made from ("" when it was not made from a prefab).
std::string PathOf(const GameObject& object);

}  // namespace Resources

// A content file failed to load: which file, where in it, and what is wrong.
struct ContentError {
  std::string file;
  std::string where;  // a JSON pointer such as /levels/3/time, or "" for the whole file
  std::string what;
  std::string Message() const;
};

// Reads a JSON document from the content folder, reporting one clear error.
class ContentFile {
 public:
  // `relative` is inside Files::ContentFolder(), e.g. "vehicles/sedan.json".
  static Result<ContentFile, ContentError> Open(const std::string& relative);
  static Result<ContentFile, ContentError> FromText(std::string name, const std::string& text);

  const nlohmann::json& root() const { return json_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  nlohmann::json json_;
};

// Walks a JSON value with typed, range-checked reads. The first failure is kept and every later
// read returns a default, so a loader reads all its fields and checks ok() once at the end.
class ContentReader {
 public:
  ContentReader(const nlohmann::json& value, std::string file, std::string where = "");

  bool ok() const { return !*error_; }
  const std::optional<ContentError>& error() const { return *error_; }

  bool Has(const std::string& key) const;
  int Int(const std::string& key, int min, int max);
  int Int(const std::string& key, int min, int max, int fallback);  // optional field
  float Float(const std::string& key, float min, float max);
  float Float(const std::string& key, float min, float max, float fallback);
  bool Bool(const std::string& key);
  bool Bool(const std::string& key, bool fallback);
  std::string String(const std::string& key);
  std::string String(const std::string& key, const std::string& fallback);
  Vector3 Vec3(const std::string& key);
  Vector3 Vec3(const std::string& key, const Vector3& fallback);
  Color Colour(const std::string& key, const Color& fallback);
  // Calls `each` with a reader for every element of the array field `key`.
  void Array(const std::string& key, const std::function<void(ContentReader&, std::size_t)>& each,
             std::size_t minCount = 0, std::size_t maxCount = 100000);
  ContentReader Object(const std::string& key);
  void Fail(const std::string& where, const std::string& what);

  const nlohmann::json& value() const { return value_; }
  const std::string& where() const { return where_; }

 private:
  ContentReader(const nlohmann::json& value, std::string file, std::string where,
                std::shared_ptr<std::optional<ContentError>> error);
  const nlohmann::json* Field(const std::string& key, bool required);
  const nlohmann::json& value_;
  std::string file_;
  std::string where_;
  std::shared_ptr<std::optional<ContentError>> error_;  // shared with child readers
};

}  // namespace engine
