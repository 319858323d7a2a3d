/*
 * Answers questions about the running game as JSON and decides whether two JSON values agree.
 * Print finds a printer by name in one shared table, runs it with the request's argument, tidies
 * the floats of the result and then follows the request's path down to the wanted part. The table
 * fills itself with the built-in printers on first use, and AddPrinter changes that same table.
 * Absent things come out as JSON null instead of an error, so a request can be made in any state
 * of the game. JsonMatches is separate from the table and allows a small tolerance where a
 * fractional number is involved.
 */
#include "app/Printers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/Events.h"
#include "core/GameManager.h"
#include "core/MenuChoices.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "gameplay/GameplayController.h"
#include "gameplay/HUDListner.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "promotion/Promotion.h"
#include "save/DB.h"
#include "save/PrefsJson.h"

namespace app {

namespace {

using engine::GameObject;

// The named object, active or not; an active one wins when several share the name. Inactive
// objects are reached through the trees of objects that have components.
GameObject* FindAny(const std::string& name) {
  // Asking the engine first gives an active object precedence; the slower walk below runs only
  // when this finds nothing.
  if (GameObject* active = engine::Find(name)) return active;
  std::vector<engine::Transform*> roots;
  for (engine::Component* c : engine::AllComponents()) {
    engine::Transform* root = &c->transform().root();
    // Many components share one root, so without this test the same tree would be searched once
    // for each of them.
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  // Roots and children are pushed in reverse, because the stack hands back the last one first. For
  // a root A with children B and C, the visits go A, B, everything under B, then C.
  std::vector<engine::Transform*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    // An object on its way out is passed over, but the walk still goes on to its children.
    if (t->gameObject().name == name && !t->gameObject().IsBeingDestroyed()) return &t->gameObject();
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

Json Vec(const engine::Vector3& v) {
  return {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
}

// A missing source gives null as a whole, while a source with no clip keeps its other fields and
// has only a null "clip".
Json Output(const engine::AudioSource* source) {
  if (!source) return nullptr;
  return {{"name", source->gameObject().name},
          {"clip", source->clip ? Json(source->clip->name) : Json(nullptr)},
          {"volume", FloatJson(source->volume())},
          {"playing", source->isPlaying()}};
}

// Each entry holds a flag, the function and its help text. The flag is true for the entries whose
// function reads its argument; the others ignore the string they are passed. The functions capture
// nothing and fetch the game's objects anew on each call, so they keep no pointers to objects that
// a scene change could remove.
std::map<std::string, Printer> BuiltIn() {
  std::map<std::string, Printer> t;
  t["prefs"] = {false,
                [](const std::string&) -> Json { return Toolbox::DB() ? PrefsToJson(Toolbox::DB()->prefs) : Json(); },
                "the save record in use (prefs.FIELD for one field)"};
  t["key"] = {true,
              [](const std::string& key) -> Json {
                // The test comes first so that a key that was never set reads as null and cannot
                // be mistaken for a stored 0.
                if (!engine::PlayerPrefs::HasKey(key)) return nullptr;
                return engine::PlayerPrefs::GetInt(key);
              },
              "key NAME: a value of the key-value store (null when it is not set)"};
  t["screens"] = {false,
                  [](const std::string&) -> Json {
                    if (!Toolbox::GameManager()) return nullptr;
                    Json list = Json::array();
                    for (auto& ref : Toolbox::GameManager()->ActiveUiObjects()) {
                      if (!ref) continue;
                      const std::string path = engine::Resources::PathOf(*ref);
                      // An object without a resource path is listed by its own name, so it does
                      // not vanish from the list.
                      list.push_back(path.empty() ? ref->name : path);
                    }
                    return list;
                  },
                  "the game manager's active-screen list, as resource paths"};
  t["scene"] = {false,
                [](const std::string&) -> Json {
                  const engine::Scene& s = engine::Engine::Get().activeScene();
                  return {{"index", s.buildIndex}, {"name", s.name}};
                },
                "the active scene: index and name"};
  t["clock"] = {false, [](const std::string&) -> Json { return engine::Clock::Now().ToString(); },
                "the wall clock (local), YYYY-MM-DDTHH:MM:SS"};
  t["timescale"] = {false, [](const std::string&) -> Json { return FloatJson(engine::Time::timeScale()); },
                    "the game's time scale"};
  t["audio"] = {false,
                [](const std::string&) -> Json {
                  Json outputs = Json::array();
                  if (SoundsManager* sm = Toolbox::Soundmanager()) {
                    // Missing sources are skipped, not listed as null, so positions can shift:
                    // with no sound source, the music source is at index 0. The "name" field tells
                    // them apart.
                    for (const engine::AudioSource* s : {sm->soundSource, sm->musicSource})
                      if (s) outputs.push_back(Output(s));
                  }
                  return {{"listener", FloatJson(engine::AudioListener::volume())}, {"outputs", outputs}};
                },
                "listener volume and the sound manager's outputs (name, clip, volume, playing)"};
  t["object"] = {true,
                 [](const std::string& name) -> Json {
                   GameObject* o = FindAny(name);
                   if (!o) return nullptr;
                   return {{"active", o->activeInHierarchy()}, {"position", Vec(o->transform().position())}};
                 },
                 "object NAME: active flag and world position (null when there is no such object)"};
  t["text"] = {true,
               [](const std::string& name) -> Json {
                 GameObject* o = FindAny(name);
                 // Both a missing object and an object without a label end as null.
                 auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
                 if (!text) return nullptr;
                 return text->text;
               },
               "text NAME: the label's text on the named object"};
  t["vehicle"] = {false,
                  [](const std::string&) -> Json {
                    auto* vehicle = engine::FindObjectOfType<engine::VehicleController>();
                    return vehicle ? vehicle->Describe() : Json();
                  },
                  "the first active vehicle's description (null when there is none)"};
  t["promotion"] = {false, [](const std::string&) -> Json { return PromotionState(); },
                    "the cross-promotion lists, switches and tables"};
  t["input"] = {false,
                [](const std::string&) -> Json {
                  Json keys = Json::array();
                  // Walks the numeric values between None and Count, leaving out both ends, so a
                  // key is covered only if its value lies between those two.
                  for (auto k = static_cast<int>(engine::Key::None) + 1; k < static_cast<int>(engine::Key::Count); ++k)
                    if (engine::Input::GetKey(static_cast<engine::Key>(k)))
                      keys.push_back(std::string(engine::KeyName(static_cast<engine::Key>(k))));
                  Json pressed = Json::array();
                  // A held button is reported through its onDown bindings, or through onClick when
                  // it has none. A button with several bindings adds several entries, and one with
                  // no bindings adds nothing.
                  for (const engine::Button* b : engine::FindObjectsOfType<engine::Button>())
                    if (b->isPressed())
                      for (const engine::Binding& binding : b->onDown.empty() ? b->onClick : b->onDown)
                        pressed.push_back(binding.operation);
                  const engine::Selectable* focus = engine::UI::KeyboardFocus();
                  return {{"keys", keys},
                          {"axes",
                           {{"Horizontal", FloatJson(engine::Input::GetAxis("Horizontal"))},
                            {"Vertical", FloatJson(engine::Input::GetAxis("Vertical"))}}},
                          {"pressed", pressed},
                          {"focus", focus ? Json(focus->gameObject().name) : Json(nullptr)}};
                },
                "keys held, the on-screen axes, the operations of the buttons held down, the focused widget"};
  t["level"] = {false,
                [](const std::string&) -> Json {
                  GameplayController* game = Toolbox::GameplayController();
                  // Only the gameplay controller decides whether there is a run to describe.
                  // Without a save record the mode and level read 0, and without a HUD the time is
                  // null and timerRunning false.
                  if (!game) return nullptr;
                  const DB* db = Toolbox::DB();
                  HUDListner* hud = Toolbox::HUDListner();
                  engine::Transform* checkpoint = game->Checkpoint();
                  return {{"mode", db ? db->prefs.lastSelectedGameMode : 0},
                          {"level", db ? db->prefs.Get_LastSelectedLevelOfCurrentGameMode() : 0},
                          {"free", MenuChoices::freeMode},
                          {"lives", game->Lives()},
                          {"time", hud ? Json(hud->time) : Json(nullptr)},
                          {"timerRunning", hud && hud->TimerRunning()},
                          {"checkpoint", checkpoint ? Json(checkpoint->gameObject().name) : Json(nullptr)},
                          {"complete", game->LevelComplete()},
                          {"failed", game->LevelFail()}};
                },
                "the level run: mode, level, free, lives, time, timerRunning, checkpoint (object name), complete, "
                "failed (null outside a run)"};
  t["hud"] = {false,
              [](const std::string&) -> Json {
                HUDListner* hud = Toolbox::HUDListner();
                if (!hud) return nullptr;
                // Each label may be missing on its own, so one absent label gives one null field
                // and leaves the rest readable.
                auto text = [](const engine::Text* label) { return label ? Json(label->text) : Json(nullptr); };
                return {{"speed", text(hud->speedVal)},
                        {"coins", text(hud->scoreTxt)},
                        {"lives", text(hud->livesTxt)},
                        {"totalLives", text(hud->totalLivesTxt)},
                        {"time", text(hud->timeTxt)},
                        {"boost", hud->nosImg ? FloatJson(hud->nosImg->fillAmount) : Json(nullptr)}};
              },
              "what the HUD shows: speed, coins, lives, totalLives, time (texts) and the boost gauge's fill "
              "(null outside a run)"};
  return t;
}

// Built on the first call, so an AddPrinter made during start-up finds the built-ins already in
// place, whatever the order of static initialisation.
std::map<std::string, Printer>& Table() {
  static std::map<std::string, Printer> table = BuiltIn();
  return table;
}

// Goes one level down. The pointer refers into `value` and lasts no longer than it does. A null
// pointer means there is no such part, which differs from a pointer to a JSON null that is really
// there.
const Json* Step(const Json& value, const std::string& key) {
  if (value.is_object()) {
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
  }
  if (value.is_array()) {
    std::size_t index = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    // The whole key must be an index within the array: "1" works on two elements, while "1x", "-1"
    // and "2" do not.
    if (ec != std::errc() || ptr != key.data() + key.size() || index >= value.size()) return nullptr;
    return &value[index];
  }
  return nullptr;
}

// Numbers that came from float fields read as they do in the code: a double that is exactly a float
// is written as that float's shortest text (73.44, not 73.44000244140625).
void TidyFloats(Json& value) {
  if (value.is_number_float()) {
    // The round trip through float finds values that lost nothing by it: 0.5 comes back equal and
    // is rewritten, but a double 0.1 does not come back equal and stays as it is. Integers never
    // reach this branch.
    const double d = value.get<double>();
    const float f = static_cast<float>(d);
    if (std::isfinite(d) && static_cast<double>(f) == d) value = FloatJson(f);
  } else if (value.is_structured()) {
    // The reference matters, since the children are changed in place. For an object the loop runs
    // over its values, so the keys stay untouched.
    for (Json& child : value) TidyFloats(child);
  }
}

}  // namespace

// A view of the live table, so printers added later show up through a reference obtained earlier.
const std::map<std::string, Printer>& Printers() {
  return Table();
}

// A name already in the table is replaced, built-in or not.
void AddPrinter(const std::string& name, Printer printer) {
  Table()[name] = std::move(printer);
}

// With the name "level" and the path "lives", the whole level object is built and then only its
// number of lives is returned. An unknown name, a path that leads nowhere and a value that is
// truly null all give null, so the caller cannot tell them apart.
Json Print(const PrintRequest& request) {
  auto it = Table().find(request.name);
  if (it == Table().end()) return nullptr;
  Json value = it->second.print(request.argument);
  // Done before the path is followed, because `at` is a const pointer into `value` and could not
  // be used to change the part it reaches.
  TidyFloats(value);
  const Json* at = &value;
  for (const std::string& key : request.path) {
    at = Step(*at, key);
    if (!at) return nullptr;
  }
  // Returns a copy, which is needed because `at` points into the local `value`.
  return *at;
}

// Compares by structure, going down through arrays and objects so that the tolerance for numbers
// also holds deep inside them.
bool JsonMatches(const Json& expected, const Json& actual) {
  if (expected.is_number() && actual.is_number()) {
    if (expected.is_number_float() || actual.is_number_float()) {
      const double a = expected.get<double>(), b = actual.get<double>();
      // The margin is one millionth of the larger magnitude, but never less than 1e-6. For 73.44
      // against 73.440002 the difference is 0.000002 and about 0.000073 is allowed, so they match;
      // near zero the fixed 1e-6 applies. An integer 3 also matches 3.0.
      return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
    }
    // Two integers must be equal. Under the tolerance above, 2000000 and 2000001 would pass as the
    // same, which would hide a wrong coin count.
    return expected == actual;
  }
  if (expected.is_array() && actual.is_array()) {
    // Checked before the loop, which uses one index for both arrays and would otherwise run past a
    // shorter `actual`.
    if (expected.size() != actual.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (!JsonMatches(expected[i], actual[i])) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    // With equal sizes, finding each expected key in `actual` proves that the key sets are the
    // same, so an extra field in `actual` is a mismatch and not ignored.
    if (expected.size() != actual.size()) return false;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      auto other = actual.find(it.key());
      if (other == actual.end() || !JsonMatches(it.value(), *other)) return false;
    }
    return true;
  }
  // Strings, booleans, nulls and pairs of different kinds end here; the text "3" does not match
  // the number 3.
  return expected == actual;
}

}  // namespace app
