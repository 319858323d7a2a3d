// Every file under content/ goes through the game's own loader for it, and a fault names the file, the
// place in it and the problem. A file that no loader below claims is a fault too: a new kind of
// content (levels, say) adds its loader to the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/GameLinks.h"
#include "core/HorseLevelFiles.h"
#include "frontend/Pictures.h"
#include "gameplay/LevelContent.h"
#include "gameplay/OpenTrackSource.h"
#include "horse/HorseLevel.h"
#include "monetisation/InAppHandler.h"
#include "monetisation/Monetisation.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/input/ActionMap.h"
#include "platform/render/Render.h"
#include "platform/rider/RiderTuning.h"
#include "platform/vehicle/VehicleCatalogue.h"
#include "platform/vehicle/VehicleDescription.h"
#include "promotion/PromoDocument.h"
#include "promotion/PromoSettings.h"
#include "save/DefaultRecord.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the loaders found: the files they read (relative to the content folder) and the faults.
struct Check {
  // Paths relative to the content folder, with forward slashes. CheckAllContent compares them by
  // exact text with the paths it finds on disk, so a loader that claims another spelling of a path
  // leaves that file reported as unread. Claiming a file twice does no harm.
  std::set<std::string> claimed;
  std::vector<std::string> faults;

  // The loaders claim a file before they read it, so a damaged file is reported for its damage and
  // not also as one that no loader reads.
  void Claim(const std::string& file) { claimed.insert(file); }
  void Fault(const std::string& text) { faults.push_back(text); }
  void Fault(const ContentError& e) { faults.push_back(e.Message()); }
  // Runs `load` and takes every warning or error it logs as a fault.
  template <class F>
  void FaultsLoggedBy(F load) {
    // The comparison relies on the log levels being ordered by severity. The text is copied into a
    // string here, because a view need not outlive the call that passes it.
    const int sink = Log::AddSink([this](LogLevel level, std::string_view text) {
      if (level >= LogLevel::Warning) faults.emplace_back(text);
    });
    load();
    // The sink holds a pointer to this Check, which is a local of CheckAllContent. Left
    // registered, it would write into a dead object at a later warning.
    Log::RemoveSink(sink);
  }
};

// Asked for afresh on each call, because CopyOfContent points the loaders at another folder while
// the tests run. A path kept from the first call would go on checking the shipped files.
fs::path Content() {
  return Files::ContentFolder();
}

// Works in two steps: the catalogue says which vehicle files exist, then each of them is loaded by
// itself, so one damaged vehicle does not hide the next.
void Vehicles(Check& c) {
  c.Claim(VehicleCatalogue::kFile);
  ContentError error;
  const auto catalogue = VehicleCatalogue::Load(&error);
  // Reports and stops, since there is no list to go on with. The vehicle files then stay
  // unclaimed, and the final sweep names them as well.
  if (!catalogue) return c.Fault(error);
  for (const VehicleCatalogueEntry& entry : catalogue->vehicles()) {
    c.Claim(entry.file);
    if (!VehicleDescription::Load(entry.file, &error)) c.Fault(error);
  }
}

// The entry names of a named-entry file ({"<list>": [{"name": ...}, ...]}), to ask the loader for each.
std::vector<std::string> EntryNames(const std::string& file, const std::string& list) {
  std::vector<std::string> names;
  auto doc = ContentFile::Open(file);
  if (!doc) return names;  // the loader reports a damaged file itself
  // A reference into the document, as is the pointer below, so the document has to stay open while
  // they are used. The names are copied out and outlive it.
  const nlohmann::json& root = doc->root();
  // The list may be the root itself or stand under its key. With the key "skies", {"skies":
  // [{"name": "x"}, {"kind": "stormy"}]} gives just "x": an entry without a name in text form is
  // skipped, as there is nothing to ask the loader for.
  const nlohmann::json* entries = root.is_array()                           ? &root
                                  : root.is_object() && root.contains(list) ? &root[list]
                                                                            : nullptr;
  // Anything but an array leaves the names empty, which EachNamedEntry turns into one request with
  // an empty name.
  if (entries && entries->is_array())
    for (const auto& e : *entries)
      if (e.is_object() && e.contains("name") && e["name"].is_string()) names.push_back(e["name"].get<std::string>());
  return names;
}

// Every named entry of a render content file through `load`, so that each fault is reported.
void EachNamedEntry(Check& c, const std::string& file, const std::string& listKey,
                    const std::function<void(const std::string&)>& load) {
  c.Claim(file);
  // Comes before the names are asked for, so that they are looked up after a reload and not in
  // what an earlier test or another content folder left behind.
  ReloadRenderContent();
  std::vector<std::string> names = EntryNames(file, listKey);
  if (names.empty()) names.push_back("");  // still reads the file, so its fault is reported
  c.FaultsLoggedBy([&] {
    for (const std::string& name : names) load(name);
  });
}

void Skies(Check& c) {
  // The loaded sky is dropped. The loader's faults arrive through the log, which EachNamedEntry is
  // listening to.
  EachNamedEntry(c, "skies.json", "skies", [](const std::string& name) { LoadSky(name); });
}

// The particle effects' looks: every entry is given to an emitter.
void Particles(Check& c) {
  // UseLook belongs to a component, so a game object has to carry it. The lambda may hold the
  // local pointer by reference, because EachNamedEntry runs it before this function returns.
  auto* emitter = engine::CreateGameObject("Emitter")->AddComponent<engine::ParticleEmitter>();
  EachNamedEntry(c, "particles.json", "particles", [&](const std::string& name) { emitter->UseLook(name); });
}

// Flags and UI shapes: picture recipes the front end draws, and PNG pictures beside them.
void Pictures(Check& c) {
  const fs::path folder = Content() / "textures";
  // The library is built just for what it logs and goes again at once. The loop below walks the
  // folder itself, to claim the files and draw each recipe.
  c.FaultsLoggedBy([&] { frontend::PictureLibrary library(folder); });
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an end iterator instead of an
  // exception, and the loop does not run.
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    const std::string file = fs::relative(path, Content()).generic_string();
    std::string err;
    if (path.extension() == ".png") {
      c.Claim(file);
      if (!frontend::LoadPng(path, &err)) c.Fault(file + ": " + err);
      continue;
    }
    // What is skipped here stays unclaimed on purpose: a JSON file in a subfolder of textures is
    // not read by the library, so the final sweep reports it.
    if (path.extension() != ".json" || path.parent_path() != folder) continue;  // the library reads only these
    c.Claim(file);
    const auto text = Files::ReadAll(path);
    // With exceptions switched off, bad JSON gives a discarded value, and an unreadable file gives
    // null. Neither is an object, so both leave through the next check.
    const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("pictures") || !doc["pictures"].is_array()) continue;  // logged above
    // Goes on after a bad recipe, so several can be reported from one file. The index gives the
    // place: the first picture is /pictures/0.
    for (std::size_t i = 0; i < doc["pictures"].size(); ++i)
      if (!frontend::DrawRecipe(doc["pictures"][i], &err))
        c.Fault(file + " at /pictures/" + std::to_string(i) + ": " + err);
  }
}

void Sounds(Check& c) {
  c.Claim("sounds/clips.json");
  c.FaultsLoggedBy([] { AudioClips::LoadCatalogue(); });
  // The names come from the catalogue loaded just above, so that call has to stay first.
  for (const std::string& name : AudioClips::Names()) {
    const AudioClip* clip = AudioClips::Get(name);
    c.Claim(clip->file);
    // Asking for "not greater than zero" takes in zero, a negative length and a NaN alike.
    if (!(AudioClips::WavLength((Content() / clip->file).string()) > 0))
      c.Fault("sounds/clips.json: clip '" + name + "': " + clip->file + " is missing or not a PCM WAV file");
  }
}

void Links(Check& c) {
  const std::string file = "settings/links.json";
  c.Claim(file);
  std::string err;
  GameLinks links;
  const auto text = Files::ReadAll(Content() / file);
  if (!text) return c.Fault(file + ": " + text.error());
  // The parsed links are thrown away. Parse puts the file name and place into its message itself,
  // so nothing is added here, unlike the read error above.
  if (!GameLinks::Parse(file, *text, links, &err)) c.Fault(err);
}

void DefaultRecord(Check& c) {
  c.Claim(kDefaultRecordFile);
  // Checked in two stages: opening reports a file that cannot be read as content, and the reader
  // then reports values that do not fit the record.
  auto file = ContentFile::Open(kDefaultRecordFile);
  if (!file) return c.Fault(file.error());
  ContentError error;
  if (!ReadDefaultRecordContent(file->root(), file->name(), &error)) c.Fault(error);
}

void Actions(Check& c) {
  const std::string file = engine::ActionMap::kFile;
  c.Claim(file);
  std::string err;
  const auto text = Files::ReadAll(Content() / file);
  if (!text) return c.Fault(file + ": " + text.error());
  // The parser sees the text alone and returns a list of problems, so the file name is put in
  // front of each one here.
  for (const std::string& problem : engine::ParseActionMap(*text).problems) c.Fault(file + ": " + problem);
}

void StoreCatalogue(Check& c) {
  c.Claim(InAppCatalogue::kFile);
  const auto text = Files::ReadAll(Content() / InAppCatalogue::kFile);
  if (!text) return c.Fault(std::string(InAppCatalogue::kFile) + ": " + text.error());
  if (auto catalogue = InAppCatalogue::FromText(InAppCatalogue::kFile, *text); !catalogue) c.Fault(catalogue.error());
}

void HouseCards(Check& c) {
  c.Claim(kHouseCardsFile);
  const auto text = Files::ReadAll(Content() / kHouseCardsFile);
  if (!text) return c.Fault(std::string(kHouseCardsFile) + ": " + text.error());
  if (auto cards = ParseHouseCards(kHouseCardsFile, *text); !cards) c.Fault(cards.error());
}

// Both modes' level files (read through the same loader the level run uses) and the free-drive map.
void Levels(Check& c) {
  // LoadRecipe takes a mode and a position, so i has to index the same list that LevelFiles
  // returned. A file in the levels folder that is in neither list stays unclaimed, as
  // levels/stray.json does in the test below.
  for (int mode = 0; mode < 2; ++mode) {
    const std::vector<std::string> files = LevelContent::LevelFiles(mode);
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
      c.Claim(files[i]);
      if (auto recipe = LevelContent::LoadRecipe(mode, i); !recipe) c.Fault(recipe.error());
    }
  }
  c.Claim(LevelContent::kFreeMapFile);
  if (auto map = LevelContent::LoadFreeMap(); !map) c.Fault(map.error());
}

// The horse mode: its riders and its levels, each level's track read by the same loader as the level run's.
void Horse(Check& c) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Content() / "riders", ec)) {
    const std::string file = "riders/" + entry.path().filename().string();
    c.Claim(file);
    ContentError error;
    if (!RiderDescription::Load(file, &error)) c.Fault(error);
  }
  // Has to come before the first HorseLevels::Load, which reads the level's track along with the
  // level.
  RegisterOpenTrackSource();
  for (int i = 0; i < HorseLevelFiles::kLevels; ++i) {
    // kLevels is the upper bound of the numbering, and a number without content is no fault. Its
    // file is not claimed either.
    if (!HorseLevelFiles::HasContent(i)) continue;
    c.Claim(HorseLevelFiles::File(i));
    if (auto level = HorseLevels::Load(i); !level) c.Fault(level.error());
  }
}

// The promotion settings, and the built-in document: its plain source and the enciphered copy the build
// makes from it, which must read back as the source with the setting's pass phrase.
void Promotion(Check& c) {
  const std::string settingsFile = PromoSettings::kFile;
  const std::string plainFile = "promotion/Data.plain.xml";
  const std::string document = PromoSettings::kBuiltInDocument;
  // Claimed together before the first return, so that a fault in the settings does not make the
  // other files look unread. The .gitignore has no loader but is a regular file, which the sweep
  // would otherwise report.
  for (const std::string& file : {settingsFile, plainFile, document, std::string("promotion/.gitignore")})
    c.Claim(file);
  PromoSettings settings;
  std::string err;
  const auto text = Files::ReadAll(Content() / settingsFile);
  if (!text) return c.Fault(settingsFile + ": " + text.error());
  // The steps below build on each other: the pass phrase comes from these settings, and the
  // comparison needs both documents. The first fault therefore ends the check.
  if (!PromoSettings::Parse(settingsFile, *text, settings, &err)) return c.Fault(err);
  const auto plain = Files::ReadAll(Content() / plainFile);
  if (!plain) return c.Fault(plainFile + ": " + plain.error());
  // A value here means a problem was found; an empty result lets the check go on.
  if (auto problem = promo::PlainTextError(*plain)) return c.Fault(plainFile + ": " + *problem);
  const auto enciphered = Files::ReadAll(Content() / document);
  if (!enciphered) return c.Fault(document + ": " + enciphered.error() + " (the build makes it)");
  const auto read = promo::DecryptDocument(*enciphered, settings.passPhrase);
  if (!read.plain) return c.Fault(document + ": " + read.error);
  // The source may start with a byte order mark that the deciphered text is not expected to have,
  // so the mark is taken off before comparing. The rest has to match byte for byte.
  if (*read.plain != std::string(promo::WithoutByteOrderMark(*plain)))
    c.Fault(document + ": not the enciphered " + plainFile + " (build again)");
}

// The check is a plain function pointer, so a row can name a free function such as Skies but not a
// lambda with captures. Whatever a check finds goes into the Check it is handed.
struct Loader {
  const char* what;
  void (*check)(Check&);
};

// One row per kind of content.
const Loader kLoaders[] = {
    {"vehicles and their catalogue", Vehicles},
    {"skies", Skies},
    {"particles", Particles},
    {"flags and UI pictures", Pictures},
    {"sounds", Sounds},
    {"links", Links},
    {"the driving actions' operations", Actions},
    {"the default save record", DefaultRecord},
    {"the store's catalogue", StoreCatalogue},
    {"the house ads' cards", HouseCards},
    {"levels and the free-drive map", Levels},
    {"the horse mode's riders and levels", Horse},
    {"the promotion settings and built-in document", Promotion},
};

std::vector<std::string> CheckAllContent() {
  Check c;
  // The loaders share one Check and run to the end before the sweep below. A sweep started earlier
  // would report files that a later loader claims.
  for (const Loader& loader : kLoaders) loader.check(c);
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(Content(), ec)) {
    // Directories are walked into but are not content themselves, so an empty folder is no fault.
    if (!entry.is_regular_file()) continue;
    const std::string file = fs::relative(entry.path(), Content()).generic_string();
    if (!c.claimed.contains(file))
      c.Fault(file + ": no loader reads this file (add one to tests/content/ContentTest.cpp)");
  }
  // Set when the content folder cannot be opened. The loop has then run zero times, and without
  // this line the sweep would find nothing to complain about.
  if (ec) c.Fault(Content().string() + ": " + ec.message());
  return c.faults;
}

class ContentTest : public EngineTest {
 protected:
  // The order matters: the content folder goes back first, so that the reloads read the shipped
  // files and not the damaged copy. The empty paths tell that a test made no copy, in which case
  // both steps are skipped.
  void TearDown() override {
    if (!saved_.empty()) Files::SetContentFolder(saved_);
    if (!copy_.empty()) fs::remove_all(copy_);
    ReloadRenderContent();
    AudioClips::LoadCatalogue();
    GameLinks::Reload();
    EngineTest::TearDown();
  }
  // A copy of the shipped content to damage.
  fs::path CopyOfContent() {
    // Has to be read before the folder is switched. Call this once per test, since a second call
    // would take the copy for the original.
    saved_ = Content();
    // The process number keeps test processes that run side by side out of each other's copies.
    copy_ = fs::path(::testing::TempDir()) / ("content-copy-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same number may have left, because fs::copy fails on
    // a file that already exists.
    fs::remove_all(copy_);
    fs::copy(saved_, copy_, fs::copy_options::recursive);
    Files::SetContentFolder(copy_);
    return copy_;
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Opening truncates the file, so a shipped one is replaced as a whole. The temporary stream
    // closes at the end of the statement, and the text is on disk before a loader reads it.
    std::ofstream(file) << text;
  }

 private:
  fs::path saved_, copy_;
};

// Looks for a part and not the whole message, so a test can give just the place and leave the
// loader's wording open.
bool Reported(const std::vector<std::string>& faults, const std::string& part) {
  for (const std::string& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(ContentTest, EveryShippedContentFileLoads) {
  // Adds one failure per fault and goes on, so a single run lists them together.
  for (const std::string& fault : CheckAllContent()) ADD_FAILURE() << fault;
}

TEST_F(ContentTest, DamagedAndUnclaimedFilesAreNamedWithPlaceAndProblem) {
  // Each file below is damaged for a different loader, and CheckAllContent runs once over the
  // whole copy. This also shows that a fault in one kind of content does not stop the checks of
  // the others.
  const fs::path copy = CopyOfContent();
  Write(copy / "levels/stray.json", "{}");
  Write(copy / "levels/Levels_Mode1/level01.json",
        R"({"version": 1, "time": 60, "lives": 2, "segments": [{"kind": "corkscrew"}]})");
  Write(copy / "settings/links.json", R"({"privacyPolicy": "ftp://x"})");
  Write(copy / "vehicles/buggy.json", R"({"name": "Buggy"})");
  Write(copy / "textures/ui.json", R"({"pictures": [{"name": "ui/dot", "size": [8, 8], "layers": [{"disc": 3}]}]})");
  Write(copy / "skies.json", R"({"skies": [{"name": "x", "kind": "stormy"}]})");
  Write(copy / "particles.json", R"({"particles": [{"name": "smoke", "spread": 2}]})");
  // The first entry is in order and the second has an empty name, so the place expected below is
  // /1/name, counted from zero.
  Write(copy / "sounds/clips.json",
        R"([{"name": "buttonPress", "file": "buttonPress.wav"}, {"name": "", "file": "a.wav"}])");
  const std::vector<std::string> faults = CheckAllContent();
  for (const char* expected :
       {"levels/stray.json: no loader reads this file",
        "levels/Levels_Mode1/level01.json at /segments/0/kind: unknown segment kind 'corkscrew'",
        "settings/links.json at /privacyPolicy: not an http", "vehicles/buggy.json at /mass: missing",
        "textures/ui.json at /pictures/0: ", "skies.json at /skies/0/kind: expected",
        "particles.json at /particles/0/spread: ", "sounds/clips.json at /1/name: must not be empty"}) {
    EXPECT_TRUE(Reported(faults, expected)) << "not reported: " << expected << "\nfaults:\n"
                                            << ::testing::PrintToString(faults);
  }
}
