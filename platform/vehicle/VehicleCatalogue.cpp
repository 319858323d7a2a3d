/*
 * Turns the catalogue JSON into an ordered list of vehicles and refuses it whole when a check
 * fails. Load opens the file and hands its root to FromJson, which walks the entries through a
 * ContentReader. Problems are recorded on the reader, so reading runs on and the outcome is
 * decided once at the end: the full list, or nothing with the error copied out.
 */
#include "platform/vehicle/VehicleCatalogue.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/Files.h"

namespace engine {

namespace {
constexpr int kMaxCost = 100'000'000;
constexpr std::size_t kMaxVehicles = 1000;
constexpr const char* kEntryKeys[] = {"name", "cost", "file"};

// A file name beside the catalogue: no folders, no way out of vehicles/.
bool IsPlainVehicleFile(const std::string& name) {
  // The length test comes first: it keeps size() - 5 from wrapping round and refuses a bare
  // ".json", while "a.json" passes.
  if (name.size() <= 5 || name.substr(name.size() - 5) != ".json") return false;
  if (name == "catalogue.json") return false;
  for (char c : name)
    if (c == '/' || c == '\\') return false;
  return name.front() != '.';
}

void CheckFile(ContentReader& r, const std::string& name) {
  if (!r.ok()) return;
  const std::string where = r.where() + "/file";
  if (!IsPlainVehicleFile(name)) return r.Fail(where, "expected the name of a vehicle file beside the catalogue");
  // With the error_code overload a failed lookup reads as false instead of throwing, so it is
  // reported like a missing file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(Files::ContentFolder() / "vehicles" / name, ec))
    r.Fail(where, "no vehicle file vehicles/" + name);
}
}  // namespace

std::optional<VehicleCatalogue> VehicleCatalogue::FromJson(const nlohmann::json& json, const std::string& file,
                                                           ContentError* error) {
  VehicleCatalogue catalogue;
  ContentReader r(json, file);
  std::set<std::string> names;
  r.Array(
      "vehicles",
      [&](ContentReader& v, std::size_t) {
        VehicleCatalogueEntry e;
        for (const auto& [key, value] : v.value().items())
          if (std::find(std::begin(kEntryKeys), std::end(kEntryKeys), key) == std::end(kEntryKeys))
            v.Fail(v.where() + "/" + key,
                   "not a key of a catalogue entry (name, cost, file; the attribute bars come from the vehicle file)");
        e.name = v.String("name");
        if (v.ok() && e.name.empty()) v.Fail(v.where() + "/name", "must not be empty");
        // insert gives false for a name already in the set; the match is exact, so "Sedan" and
        // "sedan" count as different.
        if (v.ok() && !names.insert(e.name).second) v.Fail(v.where() + "/name", "'" + e.name + "' appears twice");
        e.cost = v.Int("cost", 0, kMaxCost);
        const std::string name = v.String("file");
        CheckFile(v, name);
        e.file = "vehicles/" + name;
        catalogue.vehicles_.push_back(std::move(e));
      },
      1, kMaxVehicles);
  // A list of 26 or 28 good entries fails here; after an earlier failure the count is not looked
  // at.
  if (r.ok() && catalogue.vehicles_.size() != kVehicles)
    r.Fail("/vehicles", "expected " + std::to_string(kVehicles) + " vehicles, one for each vehicle index, not " +
                            std::to_string(catalogue.vehicles_.size()));
  if (!r.ok()) {
    if (error) *error = *r.error();
    return std::nullopt;
  }
  return catalogue;
}

std::optional<VehicleCatalogue> VehicleCatalogue::Load(ContentError* error) {
  auto file = ContentFile::Open(kFile);
  if (!file) {
    if (error) *error = file.error();
    return std::nullopt;
  }
  return FromJson(file->root(), kFile, error);
}

}  // namespace engine
