#pragma once
// The argument of a named operation: what a button, a slider, a toggle, an input field, Invoke or
// SendMessage hands to a behaviour's operation.
#include <string>
#include <variant>

namespace engine {

class GameObject;

using Value = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;

}  // namespace engine
