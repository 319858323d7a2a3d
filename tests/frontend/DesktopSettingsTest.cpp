/*
 * Checks how desktop settings go from JSON text to values and back, and what happens to the file
 * that holds them. The plain tests pass strings to ParseDesktopSettings, while those on the
 * fixture let LoadDesktopSettings work on a desktop.json in a temporary folder. Whole settings are
 * compared through the text of SettingsToJson, so a difference in any written setting shows up.
 * The rule throughout is that a bad entry adds a line to problems and costs only itself. Loading
 * then keeps the old text beside a completed file, but leaves a file of a newer version untouched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/DesktopSettings.h"
#include "frontend/TempFolder.h"
#include "platform/Files.h"
#include "platform/Log.h"

using frontend::Action;
using frontend::DesktopSettings;
using nlohmann::json;

namespace {
std::string Read(const std::filesystem::path& p) {
  return engine::Files::ReadAll(p).value_or("");
}
// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller loads it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p) << text;
}

// Gives each test its own folder and collects every log line written while it runs. The sink
// captures this, so TearDown must remove it before the members are destroyed.
class DesktopSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view t) { log.emplace_back(t); });
  }
  void TearDown() override { engine::Log::RemoveSink(sink_); }
  TempFolder dir;
  // Initialised from dir, which therefore has to be declared first.
  std::filesystem::path file = dir / "desktop.json";
  std::vector<std::string> log;

 private:
  int sink_ = 0;
};
}  // namespace

TEST(DesktopSettings, DefaultsFollowTheHudKeyboardMapping) {
  const DesktopSettings s;
  // An action holds a list of key names. The checks below look at the first name only, so further
  // default keys such as the arrows can change without breaking them.
  const auto keys = [&](Action a) { return s.keys[static_cast<std::size_t>(a)]; };
  EXPECT_EQ(keys(Action::Gas).front(), "W");
  EXPECT_EQ(keys(Action::Brake).front(), "S");
  EXPECT_EQ(keys(Action::Left).front(), "A");
  EXPECT_EQ(keys(Action::Right).front(), "D");
  EXPECT_EQ(keys(Action::Handbrake).front(), "Space");
  EXPECT_EQ(keys(Action::Boost).front(), "LeftShift");
  EXPECT_EQ(keys(Action::Back).front(), "Escape");
  EXPECT_FALSE(s.fullscreen);
  EXPECT_TRUE(s.vsync);
  EXPECT_EQ(s.frameCap, 60);
  EXPECT_FLOAT_EQ(s.renderScale, 1.0f);
}

// Changes one whole number, one fraction, one key list and one pad list, so each kind of value
// makes the trip through the text.
TEST(DesktopSettings, WrittenFileReadsBackUnchanged) {
  DesktopSettings s;
  s.frameCap = 144;
  s.deadZone = 0.1f;
  s.keys[static_cast<std::size_t>(Action::Gas)] = {"UpArrow"};
  s.pad[static_cast<std::size_t>(Action::Boost)] = {"A", "DPadUp"};
  const std::string text = frontend::SettingsToJson(s);
  const auto back = frontend::ParseDesktopSettings(text);
  EXPECT_TRUE(back.problems.empty());
  EXPECT_EQ(frontend::SettingsToJson(back.settings), text);
  const json doc = json::parse(text);
  EXPECT_EQ(doc["version"], frontend::kSettingsVersion);
  // Every declared setting needs a help entry under "group.name", so a setting added without one
  // fails here.
  for (const auto& d : frontend::SettingDecls()) EXPECT_TRUE(doc["help"].contains(d.group + "." + d.name)) << d.name;
}

// Each text holds a single mistake and must yield exactly one problem line, with the settings
// still equal to the defaults.
TEST(DesktopSettings, BadEntriesAreReportedAndKeepTheirDefaults) {
  struct Case {
    const char* text;
    const char* problem;  // a part of the one reported line
  };
  // The cases separate the checks a value passes through: -5 is whole but out of range, while 30.5
  // is within 0 to 1000 but not whole.
  const Case cases[] = {
      {R"({"window": {"frameCap": -5}})", "window.frameCap: expected a number from 0 to 1000"},
      {R"({"window": {"frameCap": 30.5}})", "window.frameCap: expected a whole number"},
      {R"({"window": {"vsync": "yes"}})", "window.vsync: expected true or false"},
      {R"({"window": {"renderScale": 9}})", "window.renderScale: expected a number from 0.25 to 2"},
      {R"({"gamepad": {"deadZone": null}})", "gamepad.deadZone"},
      {R"({"keys": {"Gas": ["Banana"]}})", "keys.Gas: unknown key \"Banana\""},
      {R"({"pad": {"Gas": "A"}})", "pad.Gas: expected a list of names"},
      {R"({"pad": {"Gas": ["Trigger"]}})", "unknown gamepad control \"Trigger\""},
      {R"({"window": {"sparkles": true}})", "window.sparkles: unknown setting"},
      {R"({"colours": {}})", "colours: unknown group"},
      {R"({"keys": []})", "keys: expected an object"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"keys": {"Gas": []}})", "keys.Gas: no key bound; the default is kept"},
      {R"({"version": 4294967297})", "version: expected a whole number from 0 to"},
      {R"({"version": -1})", "version: expected a whole number"},
      {R"({"window": {"frameCap": 1e999}})", "not valid JSON"},  // a number beyond a double
  };
  const DesktopSettings defaults;
  for (const Case& c : cases) {
    const auto r = frontend::ParseDesktopSettings(c.text);
    ASSERT_EQ(r.problems.size(), 1u) << c.text;
    EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
    EXPECT_EQ(frontend::SettingsToJson(r.settings), frontend::SettingsToJson(defaults)) << c.text;
  }
}

TEST(DesktopSettings, SyntaxErrorsNameLineAndColumn) {
  // The broken word "tru" stands on the third line of the text, and the report has to count the
  // newlines to say so.
  const auto r = frontend::ParseDesktopSettings("{\n  \"window\": {\n    \"vsync\": tru\n  }\n}\n");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_NE(r.problems[0].find("line 3, column"), std::string::npos) << r.problems[0];
  // Text that simply ends too early is also given a position.
  EXPECT_NE(frontend::ParseDesktopSettings("{\"window\": ").problems[0].find("line 1, column"), std::string::npos);
}

TEST(DesktopSettings, BindingProblemsLoseOnlyTheBadNames) {
  const auto key = [](const frontend::SettingsLoad& r, Action a) {
    return r.settings.keys[static_cast<std::size_t>(a)];
  };
  using Names = std::vector<std::string>;
  // One unknown name goes; the rest of the list stays. "Enter" is the Return key.
  const auto unknown = frontend::ParseDesktopSettings(R"({"keys": {"Gas": ["W", "Banana", "Enter"]}})");
  ASSERT_EQ(unknown.problems.size(), 1u);
  EXPECT_NE(unknown.problems[0].find("unknown key \"Banana\" is dropped"), std::string::npos) << unknown.problems[0];
  // The name is kept as the player wrote it: "Enter" is accepted but not rewritten to "Return".
  EXPECT_EQ(key(unknown, Action::Gas), (Names{"W", "Enter"}));
  // A key that would drive two actions stays with the first.
  const auto twice = frontend::ParseDesktopSettings(R"({"keys": {"Gas": ["W"], "Brake": ["W", "S"]}})");
  // Gas comes before Brake, so W stays with Gas and Brake is left with S. The clash counts as one
  // problem, not one for each action.
  ASSERT_EQ(twice.problems.size(), 1u);
  EXPECT_NE(twice.problems[0].find("\"W\" is bound to both Gas and Brake"), std::string::npos) << twice.problems[0];
  EXPECT_EQ(key(twice, Action::Brake), Names{"S"});
  // An action that loses every key that way keeps its default, as an empty list does, so the file the
  // game writes back reads the same (found by fuzzing: Boost came back as LeftShift only after a restart).
  const auto emptied = frontend::ParseDesktopSettings(R"({"keys": {"Brake": ["S"], "Boost": ["S"]}})");
  // Brake takes S first, which leaves Boost with an empty list. Parsing "{}" supplies the default
  // list it must fall back to.
  EXPECT_EQ(key(emptied, Action::Boost), key(frontend::ParseDesktopSettings("{}"), Action::Boost));
  EXPECT_FALSE(key(emptied, Action::Boost).empty());
  // Writing, reading and writing again must give the same text, otherwise the bindings would
  // change at the next start.
  EXPECT_EQ(
      frontend::SettingsToJson(frontend::ParseDesktopSettings(frontend::SettingsToJson(emptied.settings)).settings),
      frontend::SettingsToJson(emptied.settings));
  // Driving and walking the focus may share a key: the arrows do both.
  EXPECT_TRUE(frontend::ParseDesktopSettings(frontend::SettingsToJson(DesktopSettings())).problems.empty());
}

// The number 3 is no boolean, so vsync keeps its default of true, while frameCap in the same group
// and deadZone in another are still taken.
TEST(DesktopSettings, GoodEntriesBesideABadOneAreTaken) {
  const auto r =
      frontend::ParseDesktopSettings(R"({"window": {"frameCap": 30, "vsync": 3}, "gamepad": {"deadZone": 0.4}})");
  EXPECT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.settings.frameCap, 30);
  EXPECT_TRUE(r.settings.vsync);
  EXPECT_FLOAT_EQ(r.settings.deadZone, 0.4f);
}

TEST_F(DesktopSettingsFile, MissingFileIsWrittenWithTheDefaults) {
  const auto r = frontend::LoadDesktopSettings(file);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(Read(file), frontend::SettingsToJson(DesktopSettings()));
  // A complete file of this version is left alone.
  EXPECT_FALSE(frontend::LoadDesktopSettings(file).written);
}

TEST_F(DesktopSettingsFile, FileWithProblemsIsKeptAsOldAndCompletedOnce) {
  // Two mistakes, a vsync of the wrong type and the unknown name "colour", stand beside a good
  // frameCap. Most other settings are absent, and their absence is not counted as a problem.
  const std::string original = R"({"version": 1, "window": {"frameCap": 90, "vsync": "no", "colour": 1}})";
  Write(file, original);
  const auto r = frontend::LoadDesktopSettings(file);
  EXPECT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.settings.frameCap, 90);
  EXPECT_TRUE(r.written);
  // The backup holds the player's text exactly as it was, including the entries that were refused.
  EXPECT_EQ(Read(dir / "desktop.json.old"), original);
  int reported = 0;
  // Each comparison adds 0 or 1, so the sum is the number of log lines that name the setting. It
  // must be reported once, not once for parsing and again for loading.
  for (const std::string& line : log) reported += line.find("window.vsync") != std::string::npos;
  EXPECT_EQ(reported, 1);
  // The rewritten file keeps the good value and has every setting; the next start reports nothing.
  log.clear();
  const auto again = frontend::LoadDesktopSettings(file);
  EXPECT_TRUE(again.problems.empty());
  // The completed file needs no further rewrite, so a second start cannot replace the .old copy
  // with the repaired text.
  EXPECT_FALSE(again.written);
  EXPECT_EQ(again.settings.frameCap, 90);
  EXPECT_TRUE(log.empty());
}

TEST_F(DesktopSettingsFile, DamagedFileIsKeptAndReplacedByDefaults) {
  // Nothing can be taken from text that does not parse, so every setting falls back to its default
  // while the player's text survives in the .old file.
  Write(file, "{ this is not json");
  const auto r = frontend::LoadDesktopSettings(file);
  EXPECT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(Read(dir / "desktop.json.old"), "{ this is not json");
  EXPECT_EQ(Read(file), frontend::SettingsToJson(DesktopSettings()));
}

TEST_F(DesktopSettingsFile, AHugeVersionIsRefusedNotTakenForANewerGame) {
  Write(file, R"({"version": 4294967297, "window": {"frameCap": 75}})");  // 2^32 + 1 would wrap to 1
  const auto r = frontend::LoadDesktopSettings(file);
  EXPECT_EQ(r.settings.frameCap, 75);
  // The version is the only problem, and the rest of the file is read as usual. The rewrite then
  // puts the current version in its place.
  EXPECT_EQ(r.problems.size(), 1u);
  EXPECT_TRUE(r.written);
  EXPECT_EQ(json::parse(Read(file))["version"], frontend::kSettingsVersion);
}

TEST_F(DesktopSettingsFile, FileOfANewerVersionIsReadButNotRewritten) {
  // Version 99 is within the accepted range, so it counts as a newer game's file. Rewriting it
  // would lose the "future" group, which this version does not know.
  const std::string newer = R"({"version": 99, "window": {"frameCap": 75}, "future": {"x": 1}})";
  Write(file, newer);
  const auto r = frontend::LoadDesktopSettings(file);
  EXPECT_EQ(r.settings.frameCap, 75);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(Read(file), newer);
}

// The store is on unless the file says otherwise, and switching it off is a normal setting that
// raises no problem.
TEST(DesktopSettings, TheStoreCanBeSwitchedOff) {
  EXPECT_TRUE(frontend::ParseDesktopSettings("{}").settings.storeEnabled);
  const auto off = frontend::ParseDesktopSettings(R"({"store": {"enabled": false}})");
  EXPECT_FALSE(off.settings.storeEnabled);
  EXPECT_TRUE(off.problems.empty());
}
