// `stuntdrive save dump|write`.
#include <sstream>

#include "save/SaveTestSupport.h"
#include "save/SaveTool.h"

class SaveToolTest : public SaveFolderTest {
 protected:
  // Both streams are emptied first, so checks see the last call alone. Text needed after another
  // Run has to be copied before it.
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunSaveTool(args, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(SaveToolTest, DumpPrintsTheRecordInMemberOrder) {
  Prefs_Data p = MakeDefaultRecord();
  p.goldCoins = 1234;
  p.playerName = "Ann";
  p.nextDailyRewardTime = engine::DateTime(639336672000000000, engine::DateTimeKind::Utc);
  WriteSave(p);

  ASSERT_EQ(Run({"dump", SavePath().string()}), 0) << err.str();
  // The ordered type keeps the keys as they stand in the text. The plain json type sorts them by
  // name, and the order under test would be lost.
  const auto json = nlohmann::ordered_json::parse(out.str());
  // An ASSERT, because the loop below indexes Fields() once for each key and would run past its
  // end if the dump had more.
  ASSERT_EQ(json.size(), PrefsRecord::Fields().size());
  std::size_t i = 0;
  for (const auto& [key, value] : json.items()) EXPECT_EQ(key, PrefsRecord::Fields()[i++].name);
  EXPECT_EQ(json["goldCoins"], 1234);
  EXPECT_EQ(json["playerName"], "Ann");
  EXPECT_EQ(json["nextDailyRewardTime"], nlohmann::ordered_json::parse(R"({"ticks": 639336672000000000, "kind": 1})"));
  // This date came from the fixture's local clock, so its kind is 2, where the UTC date above has
  // 1.
  EXPECT_EQ(json["freeMode_unlockDateTime"]["kind"], 2);
  EXPECT_EQ(json["vehiclesUnlocked"].size(), 27u);
  // Floats print as the shortest text that reads back the same.
  EXPECT_NE(out.str().find("\"musicVolume\": 0.4,"), std::string::npos) << out.str();
  // A whole number keeps its ".0", so a float member still reads as one in the text.
  EXPECT_NE(out.str().find("\"brakeTorque\": 75000.0,"), std::string::npos);
}

TEST_F(SaveToolTest, WriteFromPartialJsonTakesTheInitialValuesForTheRest) {
  const std::string file = (dir / "made").string();
  ASSERT_EQ(Run({"write", R"({"goldCoins": 500, "firstRun": false, "vehiclesUnlocked": [true, true],
                            "soundVolume": "NaN", "playerName": "Bo"})",
                 file}),
            0)
      << err.str();
  ASSERT_EQ(Run({"dump", file}), 0) << err.str();
  const auto json = nlohmann::json::parse(out.str());
  EXPECT_EQ(json["goldCoins"], 500);
  EXPECT_EQ(json["firstRun"], false);
  EXPECT_EQ(json["gameAudio"], true);
  EXPECT_EQ(json["dynamicDailyRewardItemNumber1"], -1);
  // JSON has no number for NaN, so the value travels as the string "NaN" in both directions.
  EXPECT_EQ(json["soundVolume"], "NaN");
  EXPECT_EQ(json["playerName"], "Bo");
  // The array stays at the two entries given. The tool does not fill it up to 27; that is done by
  // the store when it loads a file.
  EXPECT_EQ(json["vehiclesUnlocked"], nlohmann::json::parse("[true, true]"));
  EXPECT_EQ(json["levelsUnlocked_Mode1"].size(), 20u);
  EXPECT_EQ(json["freeMode_unlockDateTime"]["ticks"], kStart.Ticks() + 15 * engine::TimeSpan::TicksPerMinute);

  // dump -> write -> dump gives the same text; a JSON file and standard-input-free paths work alike.
  const std::string first = out.str();
  std::ofstream(dir / "record.json") << first;
  // The argument does not start with '{', so it is taken as the path of a JSON file. This text
  // names every field, so no initial value can hide a loss on the way.
  ASSERT_EQ(Run({"write", (dir / "record.json").string(), file}), 0) << err.str();
  ASSERT_EQ(Run({"dump", file}), 0);
  EXPECT_EQ(out.str(), first);
}

// The file format can hold a null array, so the tool writes and shows one. Both ways into
// Prefs_Data, from JSON and from the file, refuse it and name the member. A null name is no error.
TEST_F(SaveToolTest, NullArraysAreShownAndWrittenButTheGameDoesNotLoadThem) {
  ASSERT_EQ(Run({"write", R"({"levelsStars_Mode2": null, "playerName": null})", SavePath().string()}), 0);
  ASSERT_EQ(Run({"dump", SavePath().string()}), 0);
  const auto json = nlohmann::json::parse(out.str());
  EXPECT_TRUE(json["levelsStars_Mode2"].is_null());
  EXPECT_TRUE(json["playerName"].is_null());
  Prefs_Data p;
  std::string error;
  EXPECT_FALSE(PrefsFromJson(json, p, &error));
  EXPECT_NE(error.find("levelsStars_Mode2"), std::string::npos);
  EXPECT_FALSE(PrefsRecord::Decode(ReadSave(), p, &error));
  EXPECT_NE(error.find("'levelsStars_Mode2' is null"), std::string::npos) << error;
}

TEST_F(SaveToolTest, MalformedObjectsAreRefusedWithAReason) {
  // Each case pairs a text with a part of the message expected for it. 3000000000 is above the
  // largest int32, 2147483647, and 1e300 is beyond the range of a float. Field names match by
  // exact case, so "goldcoins" is unknown, and a date's kind ends at 2.
  const std::pair<const char*, const char*> cases[] = {
      {"{\"goldCoins\": ", "not valid JSON"},
      {"[1, 2]", "JSON object"},
      {R"({"goldCoins": "many"})", "goldCoins"},
      {R"({"goldCoins": 3000000000})", "goldCoins"},
      {R"({"goldcoins": 5})", "unknown field 'goldcoins'"},
      {R"({"musicVolume": 1e300})", "musicVolume"},
      {R"({"nextDailyRewardTime": {"ticks": -1, "kind": 0}})", "nextDailyRewardTime"},
      {R"({"nextDailyRewardTime": {"ticks": 5, "kind": 3}})", "nextDailyRewardTime"},
      {R"({"nextDailyRewardTime": 5})", "nextDailyRewardTime"},
      {R"({"levelsStars_Mode1": [true]})", "levelsStars_Mode1"},
      {R"({"vehiclesUnlocked": [1, 0]})", "vehiclesUnlocked"},
      {R"({"playerName": 7})", "playerName"},
  };
  const std::string file = (dir / "refused").string();
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    // Inline JSON must start with '{'; anything else goes through a file.
    std::string source = text;
    // Of these cases only "[1, 2]" takes this way.
    if (source[0] != '{') {
      std::ofstream(dir / "in.json") << text;
      source = (dir / "in.json").string();
    }
    EXPECT_EQ(Run({"write", source, file}), 1);
    EXPECT_NE(err.str().find(reason), std::string::npos) << err.str();
    // The refusal has to come before the output is created, or a failed command would leave a file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// Checks both sides of each limit: a name or array of exactly the limit is written, and one more
// byte or entry is refused. What is accepted then goes through Decode, so the tool and the game
// cannot drift apart on the limits.
TEST_F(SaveToolTest, WriteRefusesWhatTheGameWouldRefuseAndTheGameLoadsWhatWriteAccepts) {
  const std::string file = SavePath().string();
  // Each 'n' is one byte in the file, so the count given here is also the length in bytes that the
  // limit is about.
  auto name = [](std::size_t n) { return nlohmann::json{{"playerName", std::string(n, 'n')}}.dump(); };
  auto vehicles = [](std::size_t n) { return nlohmann::json{{"vehiclesUnlocked", std::vector<bool>(n, true)}}.dump(); };
  const struct {
    std::string json;
    int exit;
  } cases[] = {
      {name(500000), 1},
      {name(PrefsRecord::kLimits.maxStringBytes + 1), 1},
      {vehicles(PrefsRecord::kLimits.maxArrayLength + 1), 1},
      {name(PrefsRecord::kLimits.maxStringBytes), 0},
      {vehicles(PrefsRecord::kLimits.maxArrayLength), 0},
  };
  for (const auto& c : cases) {
    // Cut to 30 characters, as the texts run to hundreds of thousands.
    SCOPED_TRACE(c.json.substr(0, 30));
    // Without this, a file from an earlier case could pass for the output of this one.
    std::filesystem::remove(file);
    ASSERT_EQ(Run({"write", c.json, file}), c.exit) << err.str();
    if (c.exit != 0) {
      EXPECT_NE(err.str().find("more than the limit"), std::string::npos) << err.str();
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    Prefs_Data p = MakeDefaultRecord();
    std::string error;
    EXPECT_TRUE(PrefsRecord::Decode(ReadSave(), p, &error)) << error;
  }
}

// The missing member is shown with its initial value and the note goes to the error stream, so
// standard output stays plain JSON that can be fed back to write.
TEST_F(SaveToolTest, DumpNamesTheMembersAFileLacks) {
  nrbf::ClassRecord r = PrefsRecord::ToRecord(MakeDefaultRecord());
  std::erase_if(r.members, [](const nrbf::Member& m) { return m.name == "firstRun"; });
  WriteSaveBytes(nrbf::Write(r));
  ASSERT_EQ(Run({"dump", SavePath().string()}), 0) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["firstRun"], true);
  EXPECT_NE(err.str().find("no member 'firstRun'"), std::string::npos) << err.str();
}

// The exit code tells the causes apart: 1 for a file that cannot be read or is not a save, 2 for a
// wrong command line, 0 for help that was asked for. Help goes to standard output, the usage text
// after a mistake to the error stream.
TEST_F(SaveToolTest, DumpRefusesWhatIsNotASaveAndUsageIsExit2) {
  EXPECT_EQ(Run({"dump", (dir / "nothing").string()}), 1);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
  WriteSaveBytes("garbage");
  EXPECT_EQ(Run({"dump", SavePath().string()}), 1);
  EXPECT_NE(err.str().find("not a readable save file"), std::string::npos);
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"dump"}), 2);
  EXPECT_EQ(Run({"frobnicate", "x"}), 2);
  EXPECT_NE(err.str().find("usage"), std::string::npos);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("save dump FILE"), std::string::npos);
}

TEST_F(SaveToolTest, PrefsFromJsonChangesNothingOnRefusal) {
  Prefs_Data p = MakeDefaultRecord();
  const std::string before = PrefsToJson(p).dump();
  std::string error;
  // goldCoins is fine by itself but firstRun is not, so the 9 must not reach `p`. The same field
  // alone is accepted below, which shows that firstRun caused the refusal.
  EXPECT_FALSE(PrefsFromJson(nlohmann::json::parse(R"({"goldCoins": 9, "firstRun": 3})"), p, &error));
  EXPECT_EQ(PrefsToJson(p).dump(), before);
  EXPECT_TRUE(PrefsFromJson(nlohmann::json::parse(R"({"goldCoins": 9})"), p, &error)) << error;
  EXPECT_EQ(p.goldCoins, 9);
}
