#pragma once
// The game's action map: which on-screen operation each HUD action presses and releases. It is game data
// (content/settings/actions.json), read here so the desktop and the runner use the same one.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Actions.h"

namespace engine {

struct ActionOperations {
  std::string press;    // the operation the key's press runs (a button's click, or its pointer-down for a hold)
  std::string release;  // a hold's pointer-up operation; empty for a tap
  bool hold() const { return !release.empty(); }
};
using ActionOperationsTable = std::array<ActionOperations, kActionCount>;

struct ActionMapLoad {
  ActionOperationsTable operations;  // actions the file leaves out or gets wrong have no operation
  std::vector<std::string> problems;
};

// Reads {"actions": {"Gas": {"press": "OnPress_Gas", "release": "OnRelease_Gas"}, ...}}.
ActionMapLoad ParseActionMap(const std::string& text);

// "line 3, column 7": where a JSON text stopped reading, from the byte offset the parser reports.
std::string TextPlace(std::string_view text, std::size_t byte);

namespace ActionMap {
inline constexpr const char* kFile = "settings/actions.json";  // inside the content folder
// Reads the file (logging each problem once, naming file and place); the first Of() does it too.
void Load();
// The operations of an action (empty for the UI's own actions and for unmapped ones).
const ActionOperations& Of(Action action);
// Tests put a table of their own.
void Set(const ActionOperationsTable& table);
}  // namespace ActionMap

}  // namespace engine
