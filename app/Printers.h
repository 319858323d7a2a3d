#pragma once
// What the runner's `print WHAT` and `expect WHAT VALUE` can read: one table from a name to a
// function. `print scene.name` asks the "scene" printer and walks the field path "name" into its
// answer; `print object Car` hands the printer its argument "Car". A printer whose game piece does
// not exist (yet) answers null.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

struct Printer {
  bool takesArgument = false;
  std::function<nlohmann::json(const std::string& argument)> print;
  std::string help;  // one line for docs and errors
};

// Every printer by name. Later parts of the game add theirs with AddPrinter.
const std::map<std::string, Printer>& Printers();
void AddPrinter(const std::string& name, Printer printer);

// A parsed WHAT: printer name, field path (after the first '.', split at '.'), argument.
struct PrintRequest {
  std::string name;
  std::vector<std::string> path;
  std::string argument;
};

// Runs the printer and walks the path (object keys, array indices); null where the path leads nowhere.
nlohmann::json Print(const PrintRequest& request);

// Equality for expect: numbers compare by value with a little tolerance for floats (a float field
// read back from JSON), everything else exactly.
bool JsonMatches(const nlohmann::json& expected, const nlohmann::json& actual);

}  // namespace app
