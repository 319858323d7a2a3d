/*
 * Turns the JSON action map into a table of press and release operations and keeps one copy for
 * the process. ParseActionMap collects problems instead of logging them, and keeps the sound
 * entries when others are bad. Load logs those problems and stores the result, and Of loads on
 * demand when no table is stored yet. A Set before the first Of therefore keeps the file from
 * being read.
 */
#include "platform/input/ActionMap.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace engine {

namespace {
using json = nlohmann::json;

// Empty means not loaded yet, which differs from a loaded table without operations. There is no
// lock around it.
std::optional<ActionOperationsTable>& Current() {
  static std::optional<ActionOperationsTable> table;
  return table;
}

// An operation name: a non-empty string without blanks.
bool IsOperation(const json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}
}  // namespace

std::string TextPlace(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return fmt::format("line {}, column {}", line, end - lineStart + 1);
}

ActionMapLoad ParseActionMap(const std::string& text) {
  ActionMapLoad out;
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    out.problems.push_back(fmt::format("{}: not valid JSON", TextPlace(text, e.byte)));
    return out;
  } catch (const json::exception& e) {  // a number out of range (1e999)
    out.problems.push_back(fmt::format("not valid JSON: {}", e.what()));
    return out;
  }
  // The order of the tests matters: root["actions"] would throw on a root that is an array or a
  // number, and would insert a null into an object without that entry.
  if (!root.is_object() || !root.contains("actions") || !root["actions"].is_object()) {
    out.problems.push_back("expected an object with \"actions\": {\"Gas\": {\"press\": ..., \"release\": ...}, ...}");
    return out;
  }
  std::array<bool, kActionCount> seen{};
  for (auto& [name, entry] : root["actions"].items()) {
    const std::optional<Action> action = ActionFromName(name);
    if (!action) {
      out.problems.push_back(fmt::format("actions.{}: unknown action", name));
      continue;
    }
    if (!IsHudAction(*action)) {
      out.problems.push_back(fmt::format("actions.{}: acts on the screen itself and takes no operation", name));
      continue;
    }
    if (!entry.is_object() || !entry.contains("press") || !IsOperation(entry["press"])) {
      out.problems.push_back(
          fmt::format("actions.{}: expected {{\"press\": OPERATION}} (and \"release\" for a hold)", name));
      continue;
    }
    if (entry.contains("release") && !IsOperation(entry["release"])) {
      out.problems.push_back(fmt::format("actions.{}.release: expected an operation name", name));
      continue;
    }
    // An unknown entry is reported but does not reject the action; its press and release are still
    // taken below.
    for (auto& [key, value] : entry.items())
      if (key != "press" && key != "release")
        out.problems.push_back(fmt::format("actions.{}.{}: unknown entry", name, key));
    ActionOperations& ops = out.operations[static_cast<std::size_t>(*action)];
    ops.press = entry["press"].get<std::string>();
    // Without a release the string is empty, which makes hold() false and the action a tap.
    ops.release = entry.value("release", "");
    seen[static_cast<std::size_t>(*action)] = true;
  }
  // A HUD action whose entry was rejected above was never marked as seen, so it is listed here as
  // well and yields two problems.
  for (std::size_t a = 0; a < kActionCount; ++a)
    if (IsHudAction(static_cast<Action>(a)) && !seen[a])
      out.problems.push_back(
          fmt::format("actions.{}: missing; the action does nothing", ActionName(static_cast<Action>(a))));
  return out;
}

namespace ActionMap {

void Load() {
  const auto file = Files::ContentFolder() / kFile;
  ActionMapLoad load;
  if (auto text = Files::ReadAll(file, 1u << 20)) {
    load = ParseActionMap(*text);
  } else {
    load.problems.push_back(text.error() + "; no key presses an on-screen button");
  }
  for (const std::string& p : load.problems) Log::Error(fmt::format("{}: {}", file.string(), p));
  // Stored after a failed read too: the table then has no operations, and Of does not read the
  // file or log again.
  Current() = load.operations;
}

// The reference points into the stored table, so a later Load or Set changes what it shows.
// Action::Count is not a valid argument, as it would index one past the end.
const ActionOperations& Of(Action action) {
  if (!Current()) Load();
  return (*Current())[static_cast<std::size_t>(action)];
}

void Set(const ActionOperationsTable& table) {
  Current() = table;
}

}  // namespace ActionMap

}  // namespace engine
