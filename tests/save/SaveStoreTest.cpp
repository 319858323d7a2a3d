// The save store: first start, loading, the structure check and migration, damaged files, saves
// that fail, and the file's member ids.
#include <map>
#include <set>

#include "core/StartupScene.h"
#include "platform/Engine.h"
#include "save/PreferenceManager.h"
#include "save/SaveTestSupport.h"

// The store loads inside AddComponent, so a test has to put its file in place before it calls
// MakeStore or MakeStartupObject. A change to the file after that is not part of the load.
class SaveStoreTest : public SaveFolderTest {
 protected:
  // A lone save store, loading as it wakes.
  DB* MakeStore() { return engine::CreateGameObject("store")->AddComponent<DB>(); }
  // The whole start-up object, so the store's messages go through the game manager's log.
  DB* MakeStartupObject() {
    engine::Construct([] { return BuildStartupObject(); });
    return Toolbox::DB();
  }
  // Whole records are compared as one JSON string, which covers each field that PrefsToJson writes
  // and shows the difference when a check fails.
  static std::string Json(const Prefs_Data& p) { return PrefsToJson(p).dump(); }
};

TEST_F(SaveStoreTest, FirstStartWritesTheDefaultRecordAtOnce) {
  ASSERT_FALSE(std::filesystem::exists(SavePath()));
  DB* db = MakeStore();
  // No save was asked for, so this one write was made by the store as it woke.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(db->GetFilePath(), engine::Files::DataFolder().string() + "/data");
  Prefs_Data onDisk;
  std::string error;
  ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), onDisk, &error)) << error;
  EXPECT_EQ(Json(onDisk), Json(db->prefs));
  // The default record holds dates taken from the clock. A second one made here is equal only
  // because the fixture's clock stands still.
  EXPECT_EQ(Json(db->prefs), Json(MakeDefaultRecord()));
}

TEST_F(SaveStoreTest, TemporaryFilesOfKilledSavesAreRemovedAtStart) {
  // This process is not writing the save while it starts, so a file with its pid is as stale as one
  // of a process that is gone.
  const auto temp = dir / (".data.tmp" + std::to_string(::getpid()));
  // The unnamed stream closes at the end of the statement, so the text is on disk before the store
  // starts.
  std::ofstream(temp) << "half a save";
  std::ofstream(dir / ".data.tmpnot-a-pid") << "someone else's";
  // With a readable save in place the store does not take the first-start path, which would write
  // a file of its own.
  WriteSave(MakeDefaultRecord());
  MakeStore();
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_TRUE(std::filesystem::exists(dir / ".data.tmpnot-a-pid"));
  EXPECT_EQ(CountLogged("Removed 1 unfinished save file"), 1);
}

TEST_F(SaveStoreTest, StructureCheckAndMigration) {
  // One array shorter than the default record's makes the structure different, and then all of
  // them are brought to the default lengths. In the third case 25 level flags are cut to 20, 12
  // stars grow to 20 and 30 vehicles are cut to 27. If none is shorter, as with 25, 25 and 30,
  // nothing is cut.
  struct Case {
    const char* name;
    std::size_t levels, stars, vehicles;  // lengths in the file
    const char* message;
    std::size_t levelsAfter, vehiclesAfter;
  };
  const Case cases[] = {
      {"same lengths", 20, 20, 27, "Same File Structure", 20, 27},
      {"fewer vehicles", 20, 20, 20, "Different File Structure", 20, 27},
      {"longer levels, fewer stars", 25, 12, 30, "Different File Structure", 20, 27},
      {"every array longer keeps its extra entries", 25, 25, 30, "Same File Structure", 25, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a start-up of its own: without the resets the objects and log lines of the
    // case before would still count. The folder stays, and WriteSave replaces the file in it.
    Toolbox::ResetForTests();
    engine::Engine::Reset();
    log.clear();
    Prefs_Data saved = MakeDefaultRecord();
    saved.levelsUnlocked_Mode1.assign(c.levels, true);
    saved.levelsUnlocked_Mode2.assign(c.levels, false);
    // One flag that differs from the rest of its array shows that the values, and not just the
    // lengths, come from the file.
    saved.levelsUnlocked_Mode2[0] = true;
    saved.levelsStars_Mode1.assign(c.stars, 3);
    saved.levelsStars_Mode2.assign(c.stars, 1);
    saved.vehiclesUnlocked.assign(c.vehicles, true);
    saved.goldCoins = 4321;
    saved.musicVolume = 0.25f;
    saved.firstRun = false;
    WriteSave(saved);

    DB* db = MakeStartupObject();
    ASSERT_NE(db, nullptr);
    // The coloured prefix is part of the search, so a line that did not pass through the game
    // manager's log would not count.
    EXPECT_EQ(CountLogged("<color=green> LOG -> </color>" + std::string(c.message)), 1);
    const Prefs_Data& p = db->prefs;
    EXPECT_EQ(p.levelsUnlocked_Mode1.size(), c.levelsAfter);
    EXPECT_EQ(p.levelsUnlocked_Mode2.size(), c.levelsAfter);
    EXPECT_EQ(p.levelsStars_Mode1.size(), c.levelsAfter);
    EXPECT_EQ(p.levelsStars_Mode2.size(), c.levelsAfter);
    EXPECT_EQ(p.vehiclesUnlocked.size(), c.vehiclesAfter);
    // Entries that exist in both keep their values; new ones start locked with 0 stars.
    for (std::size_t i = 0; i < p.levelsStars_Mode1.size(); ++i)
      EXPECT_EQ(p.levelsStars_Mode1[i], i < c.stars ? 3 : 0) << i;
    // With 20 vehicles in the file, entries 0 to 19 stay unlocked and 20 to 26 are added locked.
    // With 30 in the file and 27 kept, all that remain are unlocked.
    for (std::size_t i = 0; i < p.vehiclesUnlocked.size(); ++i) EXPECT_EQ(p.vehiclesUnlocked[i], i < c.vehicles) << i;
    EXPECT_TRUE(p.levelsUnlocked_Mode2[0]);
    EXPECT_EQ(p.goldCoins, 4321);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.25f);
    EXPECT_FALSE(p.firstRun);
  }
}

// The migration does not depend on the game manager: 3 vehicles still grow to 27, and only the
// message is absent.
TEST_F(SaveStoreTest, ALoneStoreChecksTheStructureWithoutLogging) {
  Prefs_Data saved = MakeDefaultRecord();
  saved.vehiclesUnlocked.resize(3);
  WriteSave(saved);
  DB* db = MakeStore();
  EXPECT_EQ(db->prefs.vehiclesUnlocked.size(), 27u);
  EXPECT_FALSE(Logged("File Structure"));
}

// A save with the given change made to its record, its coins at 12345.
std::string SaveWith(const std::function<void(nrbf::ClassRecord&)>& change) {
  Prefs_Data p = MakeDefaultRecord();
  p.goldCoins = 12345;
  nrbf::ClassRecord r = PrefsRecord::ToRecord(p);
  change(r);
  return nrbf::Write(r);
}

nrbf::MemberValue& MemberOf(nrbf::ClassRecord& r, const std::string& name) {
  for (auto& m : r.members)
    if (m.name == name) return m.value;
  throw std::logic_error("no member " + name);
}

// The file with one byte changed: the byte at `offset` within the first run of `find`.
std::string Patched(std::string bytes, const std::string& find, std::size_t offset, char to) {
  // The byte is replaced and none is added, so everything after it stays where it was. With
  // `typeInfo` and offset 4 the fifth type byte goes from 0x08 to 0x0f, and the value's four bytes
  // are then declared as UInt32.
  const auto at = bytes.find(find);
  if (at == std::string::npos) throw std::logic_error("pattern not in the file");
  bytes[at + offset] = to;
  return bytes;
}

// Covers two stages: the load refuses the file but leaves it in place, and the first save after
// that moves it aside and writes a new one.
TEST_F(SaveStoreTest, UnreadableFileKeepsTheDefaultRecordAndIsKeptAsideAtTheNextSave) {
  const std::string good = SaveWith([](nrbf::ClassRecord&) {});
  // The type information of the members: goldCoins is the fifth entry, Int32 (8).
  const std::string typeInfo("\x01\x01\x0b\x0b\x08\x08\x01", 7);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", "this is not a save file at all"},
      {"cut short by one byte", good.substr(0, good.size() - 1)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"root of another class", SaveWith([](nrbf::ClassRecord& r) { r.className = "Other_Data"; })},
      {"coins held as a float", SaveWith([](nrbf::ClassRecord& r) { MemberOf(r, "goldCoins") = 5.0f; })},
      {"coins held as UInt32", Patched(good, typeInfo, 4, '\x0f')},
      {"stars held as booleans",
       SaveWith([](nrbf::ClassRecord& r) { MemberOf(r, "levelsStars_Mode1") = nrbf::BoolArray{true}; })},
      {"null array",
       SaveWith([](nrbf::ClassRecord& r) { MemberOf(r, "vehiclesUnlocked") = std::optional<nrbf::BoolArray>{}; })},
      {"a date past the last tick", SaveWith([](nrbf::ClassRecord& r) {
         MemberOf(r, "nextDailyRewardTime") =
             engine::DateTime(engine::DateTime::MaxTicks + 1, engine::DateTimeKind::Local);
       })},
      {"a name longer than a save may hold",
       SaveWith([](nrbf::ClassRecord& r) { MemberOf(r, "playerName") = std::string(70000, 'n'); })},
  };
  // The name carries the clock's time, 10:30:00 on 17 May 2024, which is the fixture's start time
  // and does not move during this test.
  const std::string aside = SavePath().string() + ".bad-20240517-103000";
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Toolbox::ResetForTests();
    engine::Engine::Reset();
    log.clear();
    saves = 0;
    // Each case would use the same name, as the clock stands still. A file left by the case before
    // would push this one to a name with a number at its end.
    std::filesystem::remove(aside);
    WriteSaveBytes(bytes);
    DB* db = MakeStore();
    EXPECT_EQ(CountLogged("could not be read"), 1);
    EXPECT_EQ(Json(db->prefs), Json(MakeDefaultRecord()));
    EXPECT_EQ(ReadSave(), bytes);  // untouched by the load
    // Unlike a first start, a refused file does not lead to a write on load, so the player's bytes
    // are still there if the game ends before a save.
    EXPECT_EQ(saves, 0);
    db->prefs.SetGoldCoins(77);
    db->Save_Binary_Prefs();
    Prefs_Data reread;
    std::string error;
    ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), reread, &error)) << error;
    EXPECT_EQ(reread.goldCoins, 77);
    // The refused file is kept as it was, and the log says where.
    std::ifstream in(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(CountLogged("was kept as " + aside), 1);
    // By now the file on disk is the store's own readable one, so there is nothing more to set
    // aside.
    db->Save_Binary_Prefs();  // only the first save moves it
    EXPECT_EQ(CountLogged("was kept as"), 1);
  }
}

TEST_F(SaveStoreTest, TheLastThreeRefusedFilesAreKept) {
  // The cast holds because SetUp installs a ManualClock as the source.
  auto* clock = static_cast<engine::ManualClock*>(&engine::Clock::Source());
  // The runs happen at 10:30, 10:31, 10:32, 10:33 and 10:33 again, because the clock moves a
  // minute after runs 0, 1 and 2 only. Run 4 therefore finds its name taken and gets the ending
  // -2.
  for (int run = 0; run < 5; ++run) {
    Toolbox::ResetForTests();
    engine::Engine::Reset();
    WriteSaveBytes("broken save " + std::to_string(run));
    MakeStore()->Save_Binary_Prefs();
    clock->Move(engine::TimeSpan::FromMinutes(run < 3 ? 1 : 0));  // the last two in the same second
  }
  std::map<std::string, std::string> kept;  // name: content
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("data.bad-")) {
      std::ifstream in(entry.path());
      kept[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  // Comparing the whole map also proves that the two oldest files, from 10:30 and 10:31, are gone.
  EXPECT_EQ(kept, (std::map<std::string, std::string>{{"data.bad-20240517-103200", "broken save 2"},
                                                      {"data.bad-20240517-103300", "broken save 3"},
                                                      {"data.bad-20240517-103300-2", "broken save 4"}}));
}

TEST_F(SaveStoreTest, AMemberMissingFromTheFileTakesItsInitialValueAndIsLogged) {
  nrbf::ClassRecord r = PrefsRecord::ToRecord(MakeDefaultRecord());
  // The list mixes flags, a number with a fraction, a date, an integer and an array, so the
  // initial value is checked for several member types.
  const std::set<std::string> gone = {
      "firstRun",        "gameAudio", "soundVolume", "freeMode_unlockDateTime", "dynamicDailyRewardItemNumber1",
      "vehiclesUnlocked"};
  std::erase_if(r.members, [&](const nrbf::Member& m) { return gone.contains(m.name); });
  MemberOf(r, "goldCoins") = int32_t{500};
  // gameSound is present and false while gameAudio is missing and starts as true, so a mix-up of
  // the two would show below.
  MemberOf(r, "gameSound") = false;
  r.members.push_back({"someLaterField", int32_t{5}});  // unknown members are ignored
  WriteSaveBytes(nrbf::Write(r));
  DB* db = MakeStore();
  EXPECT_FALSE(Logged("could not be read"));
  for (const auto& name : gone) EXPECT_EQ(CountLogged("has no member '" + name + "'"), 1) << name;
  EXPECT_FALSE(Logged("someLaterField"));
  const Prefs_Data& p = db->prefs;
  EXPECT_TRUE(p.firstRun);  // the consent dialog still comes
  EXPECT_TRUE(p.gameAudio);
  EXPECT_EQ(p.soundVolume, 1.0f);
  // The initial date is counted from the clock: 10:30 plus 15 minutes gives 10:45.
  EXPECT_TRUE(p.freeMode_unlockDateTime.SameAs(kStart + engine::TimeSpan::FromMinutes(15)));
  EXPECT_EQ(p.dynamicDailyRewardItemNumber1, -1);
  EXPECT_EQ(p.vehiclesUnlocked, MakeDefaultRecord().vehiclesUnlocked);
  EXPECT_EQ(p.goldCoins, 500);  // the members present keep their values
  EXPECT_FALSE(p.gameSound);
}

TEST_F(SaveStoreTest, DatesAndTextSurviveASaveAndLoad) {
  DB* first = MakeStore();
  // The three dates take a different kind each, and two of them sit near the ends of the tick
  // range, where a lost bit or a wrong kind would show.
  const engine::DateTime dates[] = {
      {639337933500000000, engine::DateTimeKind::Local},
      {engine::DateTime::MaxTicks, engine::DateTimeKind::Utc},
      {1, engine::DateTimeKind::Unspecified},
  };
  first->prefs.nextDailyRewardTime = dates[0];
  first->prefs.classicMode_unlockDateTime = dates[1];
  first->prefs.freeMode_unlockDateTime = dates[2];
  first->prefs.playerName = "Zoë";
  first->Save_Binary_Prefs();

  // The second store reads the file in its own load, so what it holds has been through the bytes
  // and does not come from the first.
  DB* second = MakeStore();
  EXPECT_TRUE(second->prefs.nextDailyRewardTime.SameAs(dates[0]));
  EXPECT_TRUE(second->prefs.classicMode_unlockDateTime.SameAs(dates[1]));
  EXPECT_TRUE(second->prefs.freeMode_unlockDateTime.SameAs(dates[2]));
  EXPECT_EQ(second->prefs.playerName, std::optional<std::string>("Zoë"));
  EXPECT_EQ(Json(second->prefs), Json(first->prefs));
}

TEST_F(SaveStoreTest, ObjectIdsFollowTheMemberOrder) {
  // Builds a reference to an object as the file holds it: the byte 0x09, then the id in four
  // bytes, lowest first. ref(3) is 09 03 00 00 00.
  auto ref = [](int32_t id) {
    std::string s = "\x09";
    for (int i = 0; i < 4; ++i) s += static_cast<char>((id >> (8 * i)) & 0xff);
    return s;
  };
  Prefs_Data p = MakeDefaultRecord();
  std::string bytes = PrefsRecord::Encode(p);
  // Without a name string the arrays take ids 3 to 7. The first four references stand side by
  // side, and 7 is looked for by itself because other members lie between.
  EXPECT_NE(bytes.find(ref(3) + ref(4) + ref(5) + ref(6)), std::string::npos);
  EXPECT_NE(bytes.find(ref(7)), std::string::npos);
  EXPECT_EQ(bytes.find(ref(8)), std::string::npos);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x0b);

  p.playerName = "";  // an empty name is still a string object: it takes id 3
  bytes = PrefsRecord::Encode(p);
  // The length 6 is passed because the bytes include zeros, at which a plain literal would end.
  // They are the string marker 06, the id 3 in four bytes and the length 0.
  EXPECT_NE(bytes.find(std::string("\x06\x03\x00\x00\x00\x00", 6)), std::string::npos);
  EXPECT_NE(bytes.find(ref(4) + ref(5) + ref(6) + ref(7)), std::string::npos);
  EXPECT_NE(bytes.find(ref(8)), std::string::npos);
  EXPECT_NE(bytes.find(kPrefsLibraryName), std::string::npos);
}

TEST_F(SaveStoreTest, AFailedSaveIsLoggedAndChangesNothing) {
  DB* db = MakeStore();
  db->prefs.SetGoldCoins(10);
  db->Save_Binary_Prefs();
  const std::string before = ReadSave();
  const std::string json = Json(db->prefs);

  db->prefs.SetGoldCoins(20);
  {
    // The limit holds for the whole process, so the block covers just this one save and lifts the
    // limit before the checks and later writes.
    FileSizeLimit full(64);  // as on a full disk: the new file cannot be written in full
    db->Save_Binary_Prefs();
  }
  EXPECT_EQ(CountLogged("not written"), 1);
  EXPECT_EQ(ReadSave(), before);
  EXPECT_EQ(db->prefs.goldCoins, 20);
  // `json` was taken at 10 coins. The record in memory has to keep the 20 even though the file
  // still has 10.
  EXPECT_NE(Json(db->prefs), json);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // A folder that cannot hold files: logged, and the game goes on.
  std::ofstream(dir / "blocker") << "x";
  // `blocker` is a plain file, so no folder can exist beneath it, whatever rights the test runs
  // with.
  engine::Files::SetDataFolder(dir / "blocker" / "inner");
  db->Save_Binary_Prefs();
  EXPECT_EQ(CountLogged("not written"), 2);
  EXPECT_EQ(db->prefs.goldCoins, 20);
  Frames(2);

  // The next save tries again.
  engine::Files::SetDataFolder(dir);
  db->Save_Binary_Prefs();
  Prefs_Data reread;
  ASSERT_TRUE(PrefsRecord::Decode(ReadSave(), reread, nullptr));
  EXPECT_EQ(reread.goldCoins, 20);
}

// The stored number and the status are opposites: 1 under "RemoveAds" means that ads are off and
// GetAdsStatus gives false. With nothing stored yet, ads are on.
TEST_F(SaveStoreTest, RemoveAdsFlag) {
  EXPECT_TRUE(PreferenceManager::GetAdsStatus());
  PreferenceManager::SetAdsStatus(1);
  EXPECT_FALSE(PreferenceManager::GetAdsStatus());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("RemoveAds"), 1);
  PreferenceManager::SetAdsStatus(0);
  EXPECT_TRUE(PreferenceManager::GetAdsStatus());
}
