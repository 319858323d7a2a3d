// The save record's mode-aware and vehicle operations, and what a new record holds.
#include <set>

#include "save/Prefs_Data.h"
#include "save/SaveTestSupport.h"

using engine::DateTimeKind;
using engine::TimeSpan;

// Adds nothing to the base fixture; the tests below use its log, its Logged helper and its folder.
class PrefsDataTest : public SaveFolderTest {};

// One row for the test below: the unlock flags before the calls, the level the getter should
// report, and the flags after one unlock.
struct LastUnlockedCase {
  const char* name;
  int mode;
  std::vector<bool> unlocks;  // of the mode's array (mode 1: _Mode2; other modes: _Mode1)
  int lastUnlocked;
  std::vector<bool> afterUnlockNext;
};

TEST_F(PrefsDataTest, LastUnlockedLevelAndUnlockNext) {
  const std::vector<bool> all20(20, true);
  // The scan starts at level 0 and stops at the first locked one. In the first row it meets the
  // lock at 2 and reports 1, then the unlock opens 2. With level 0 locked the answer is -1, so the
  // next level is 0. With all 20 open there is no level 20 to open, and nothing changes.
  const LastUnlockedCase cases[] = {
      {"gap ends the scan", 0, {true, true, false, true}, 1, {true, true, true, true}},
      {"level 0 locked", 0, {false, true, false}, -1, {true, true, false}},
      {"every level open", 0, all20, 19, all20},
      {"second mode", 1, {true, false, false}, 0, {true, true, false}},
      {"other mode: _Mode1 length minus 1, nothing unlocked", 5, {true, false, false}, 2, {true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs_Data p;
    p.lastSelectedGameMode = c.mode;
    // The array not under test is fully locked, so reading the wrong one shows: in the first row
    // it would give -1 instead of 1.
    p.levelsUnlocked_Mode1 = c.mode == 1 ? std::vector<bool>(3, false) : c.unlocks;
    p.levelsUnlocked_Mode2 = c.mode == 1 ? c.unlocks : std::vector<bool>(3, false);
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), c.lastUnlocked);
    p.Unlock_NextLevelOfCurrentGameMode();
    EXPECT_EQ(c.mode == 1 ? p.levelsUnlocked_Mode2 : p.levelsUnlocked_Mode1, c.afterUnlockNext);
  }
  Prefs_Data p;
  p.levelsUnlocked_Mode1 = {true, true, true, false};
  EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(0), 2);
  // With the mode passed as an argument, modes 5 and -1 are expected to give 1. The current-mode
  // getter differs: for mode 5 the table above expects the length of _Mode1 minus 1.
  EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(5), 1);
  EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(-1), 1);
}

TEST_F(PrefsDataTest, LevelIndexRule) {
  // Where lo and hi are equal the stored level is exact; the range 1 to 17 marks rows whose result
  // is drawn at random.
  struct Case {
    const char* name;
    int start;
    bool change;  // Change_ with the value, else Set_
    int value;
    int lo, hi;  // expected range of the stored level
  };
  // Change_ adds its value to the stored level and the sum follows the same rule as Set_: 19 + 1
  // is 20, which is replaced by a draw, while 0 - 1 is stored as -1. Only the upper end triggers
  // the replacement; negative levels are stored as given.
  const Case cases[] = {
      {"set 19 stays", 0, false, 19, 19, 19},         {"set 20 is replaced", 0, false, 20, 1, 17},
      {"set far past the end", 0, false, 900, 1, 17}, {"negative stays", 0, false, -3, -3, -3},
      {"on from the last level", 19, true, 1, 1, 17}, {"back from 0", 0, true, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int mode : {0, 1}) {
      Prefs_Data p;
      p.lastSelectedGameMode = mode;
      // Both modes start from the same level, so the last check in the loop can tell whether the
      // other mode's field was written.
      p.lastSelectedLevel_Mode1 = p.lastSelectedLevel_Mode2 = c.start;
      if (c.change)
        p.Change_LastSelectedLevelOfCurrentGameMode(c.value);
      else
        p.Set_LastSelectedLevelOfCurrentGameMode(c.value);
      const int stored = mode == 0 ? p.lastSelectedLevel_Mode1 : p.lastSelectedLevel_Mode2;
      EXPECT_GE(stored, c.lo);
      EXPECT_LE(stored, c.hi);
      EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), std::max(stored, 0));  // a negative level reads as 0
      EXPECT_EQ(mode == 0 ? p.lastSelectedLevel_Mode2 : p.lastSelectedLevel_Mode1, c.start);  // other mode untouched
    }
  }
  // With a mode other than 0 or 1 selected, neither call writes to a level field, and the getter
  // reads 0.
  Prefs_Data other;
  other.lastSelectedGameMode = 5;
  other.Set_LastSelectedLevelOfCurrentGameMode(7);
  other.Change_LastSelectedLevelOfCurrentGameMode(3);
  EXPECT_EQ(other.lastSelectedLevel_Mode1, 0);
  EXPECT_EQ(other.lastSelectedLevel_Mode2, 0);
  EXPECT_EQ(other.Get_LastSelectedLevelOfCurrentGameMode(), 0);
}

TEST_F(PrefsDataTest, LevelIndexRuleDrawsEveryLevelFrom1To17FromTheSeededSource) {
  std::set<int> seen;
  Prefs_Data p;
  // If the draws are uniform, the chance that 400 of them miss one of the 17 levels is about 17 *
  // (16/17)^400, less than one in a billion.
  for (int i = 0; i < 400; ++i) {
    p.Set_LastSelectedLevelOfCurrentGameMode(20);
    seen.insert(p.lastSelectedLevel_Mode1);
  }
  // The three checks work together: 17 distinct integers with smallest 1 and largest 17 can only
  // be 1 to 17 without a gap.
  EXPECT_EQ(seen.size(), 17u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 17);

  // Uses a new record for each draw, so the sequence can't depend on a level left over from the
  // draw before.
  auto draw = [] {
    Prefs_Data q;
    q.Set_LastSelectedLevelOfCurrentGameMode(20);
    return q.lastSelectedLevel_Mode1;
  };
  std::vector<int> first, second;
  engine::Random::Seed(99);
  for (int i = 0; i < 8; ++i) first.push_back(draw());
  // Seeding again with the same number must restart the sequence, so the second eight draws repeat
  // the first.
  engine::Random::Seed(99);
  for (int i = 0; i < 8; ++i) second.push_back(draw());
  EXPECT_EQ(first, second);
}

TEST_F(PrefsDataTest, LockedVehiclesAndUnlocks) {
  Prefs_Data p;
  p.vehiclesUnlocked = {true, false, true, false};
  // The argument counts locked vehicles from 1 and the result is an index. Vehicles 1 and 3 are
  // locked, so the first locked one is 1 and the second is 3. A third doesn't exist, and 0 or a
  // negative count finds nothing either; those give -1.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 3}, {3, -1}, {0, -1}, {-1, -1}};
  for (auto [n, index] : cases) EXPECT_EQ(p.GetLockedItemIndex(n), index) << "n = " << n;
  EXPECT_FALSE(p.AreAllCarsUnlocked());
  p.UnlockAllVehicles();
  EXPECT_TRUE(p.AreAllCarsUnlocked());
  p.vehiclesUnlocked.clear();
  // An empty list has no locked vehicle, so it counts as fully unlocked.
  EXPECT_TRUE(p.AreAllCarsUnlocked());
  EXPECT_EQ(p.GetLockedItemIndex(1), -1);
}

TEST_F(PrefsDataTest, UnlockAllLevelsOpensBothModesOnly) {
  Prefs_Data p = MakeDefaultRecord(BuiltInDefaultRecordContent());
  // A nonzero star count, so the check further down can show that unlocking leaves stars alone.
  p.levelsStars_Mode1[3] = 3;
  p.UnlockAllLevels();
  EXPECT_TRUE(Logged("asd"));
  EXPECT_EQ(p.levelsUnlocked_Mode1, std::vector<bool>(20, true));
  EXPECT_EQ(p.levelsUnlocked_Mode2, std::vector<bool>(20, true));
  EXPECT_TRUE(p.mode2Unlocked);
  // This flag is a field of its own: opening both level arrays sets mode2Unlocked but leaves
  // allLevelsUnlocked as it was.
  EXPECT_FALSE(p.allLevelsUnlocked);
  EXPECT_EQ(p.levelsStars_Mode1[3], 3);
  EXPECT_EQ(p.vehiclesUnlocked[1], false);
}

TEST_F(PrefsDataTest, OutOfRangeLevelQueriesReadAsLockedAndZero) {
  Prefs_Data p = MakeDefaultRecord(BuiltInDefaultRecordContent());
  // 5 is read back unchanged, so the getter doesn't limit the star count.
  p.levelsStars_Mode1[0] = 5;
  EXPECT_TRUE(p.Get_LevelUnlockStatusOfCurrentGameMode(0));
  EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(0), 5);
  // The levels are 0 to 19, so -1 and 20 are the nearest indexes outside them.
  for (int level : {-1, 20, 1000}) {
    EXPECT_FALSE(p.Get_LevelUnlockStatusOfCurrentGameMode(level));
    EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(level), 0);
  }
  p.lastSelectedGameMode = 3;
  EXPECT_FALSE(p.Get_LevelUnlockStatusOfCurrentGameMode(0));
  EXPECT_EQ(p.Get_LengthOfLevelsOfCurrentGameMode(), 0);
  EXPECT_EQ(p.Get_LastSelectedGameModeSceneIndex(), 2);
}

TEST_F(PrefsDataTest, ArraysLongerThanTheContentAreKeptButOnlyTheContentsEntriesCount) {
  // A save of a newer build with 25 levels per mode and 30 vehicles; this content has 20 and 27.
  Prefs_Data p = MakeDefaultRecord();
  // In _Mode2 and in the vehicles, the entries beyond the content are locked, so any call that
  // opens one of them changes the array. In _Mode1 all 25 are open, so a scan that ignored the
  // content's count would report 24 instead of 19.
  std::vector<bool> first20(25, false);
  std::fill_n(first20.begin(), 20, true);
  std::vector<bool> first27(30, false);
  std::fill_n(first27.begin(), 27, true);
  p.levelsUnlocked_Mode1.assign(25, true);
  p.levelsStars_Mode1.assign(25, 3);
  p.levelsUnlocked_Mode2 = first20;
  p.levelsStars_Mode2.assign(25, 1);
  p.vehiclesUnlocked = first27;

  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    p.lastSelectedGameMode = mode;
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 19);
    EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(mode), 19);
    EXPECT_EQ(p.Get_LengthOfLevelsOfCurrentGameMode(), 20);
    EXPECT_TRUE(p.Get_LevelUnlockStatusOfCurrentGameMode(19));
    EXPECT_FALSE(p.Get_LevelUnlockStatusOfCurrentGameMode(22));
    EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(19), mode == 0 ? 3 : 1);
    EXPECT_EQ(p.Get_LevelStarsOfCurrentGameMode(22), 0);
    p.Unlock_NextLevelOfCurrentGameMode();  // level 20 is not in the content
  }
  p.lastSelectedGameMode = 7;
  // A mode other than 0 or 1 gives the level count minus 1, and the count is the content's: 20 - 1
  // is 19, although the array holds 25.
  EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 19);
  EXPECT_EQ(p.levelsUnlocked_Mode2, first20);

  // Pairs of stored level and level read. Reading limits the value to 0 to 19, so 22 reads as 19
  // and negative values, down to INT32_MIN, read as 0.
  const std::pair<int32_t, int> selected[] = {{22, 19}, {19, 19}, {0, 0}, {-4, 0}, {INT32_MIN, 0}};
  p.lastSelectedGameMode = 0;
  for (auto [stored, reads] : selected) {
    p.lastSelectedLevel_Mode1 = stored;
    EXPECT_EQ(p.Get_LastSelectedLevelOfCurrentGameMode(), reads) << stored;
  }

  // Vehicles 27 to 29 are still locked, but the content has only 27, so they neither count against
  // the total nor turn up as locked items.
  EXPECT_TRUE(p.AreAllCarsUnlocked());
  EXPECT_EQ(p.GetLockedItemIndex(1), -1);
  p.UnlockAllVehicles();
  p.UnlockAllLevels();
  EXPECT_EQ(p.vehiclesUnlocked, first27);  // kept, and not opened
  EXPECT_EQ(p.levelsUnlocked_Mode2, first20);
  EXPECT_EQ(p.levelsStars_Mode1.size(), 25u);
}

TEST_F(PrefsDataTest, NewRecordDatesCountFromItsCreation) {
  Prefs_Data p;
  // The free mode opens 15 minutes after kStart and the classic mode 2 days after it, both as
  // Local times. The daily reward time has no such offset and stays at tick 0.
  EXPECT_TRUE(p.freeMode_unlockDateTime.SameAs(
      engine::DateTime(kStart.Ticks() + 15 * TimeSpan::TicksPerMinute, DateTimeKind::Local)));
  EXPECT_TRUE(p.classicMode_unlockDateTime.SameAs(
      engine::DateTime(kStart.Ticks() + 2 * TimeSpan::TicksPerDay, DateTimeKind::Local)));
  EXPECT_TRUE(p.nextDailyRewardTime.SameAs(engine::DateTime(0, DateTimeKind::Unspecified)));
}

TEST_F(PrefsDataTest, DefaultRecordFromContent) {
  Prefs_Data p = MakeDefaultRecord();
  EXPECT_FALSE(Logged("Default save record"));
  // The sizes are asserted, so a record with wrong lengths ends the test here instead of failing
  // again in the checks that follow.
  ASSERT_EQ(p.levelsUnlocked_Mode1.size(), 20u);
  ASSERT_EQ(p.levelsUnlocked_Mode2.size(), 20u);
  EXPECT_EQ(p.levelsStars_Mode1, std::vector<int32_t>(20, 0));
  EXPECT_EQ(p.levelsStars_Mode2, std::vector<int32_t>(20, 0));
  ASSERT_EQ(p.vehiclesUnlocked.size(), 27u);
  EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 0);
  EXPECT_EQ(p.Get_LastUnlockedLevelOfGameMode(1), 0);
  EXPECT_EQ(p.GetLockedItemIndex(1), 1);  // vehicle 0 open, 1 the first locked one
  EXPECT_EQ(p.goldCoins, 0);
  EXPECT_TRUE(p.firstRun);
}

TEST_F(PrefsDataTest, BadDefaultRecordContentIsRefusedWithItsPlace) {
  // A small content that is accepted, with 2 levels in one mode and 1 in the other, so the modes
  // may differ in length. The cases below each spoil one place in it.
  const auto good = nlohmann::json::parse(R"({
    "levelsUnlocked_Mode1": [true, false], "levelsStars_Mode1": [0, 0],
    "levelsUnlocked_Mode2": [true], "levelsStars_Mode2": [0],
    "vehiclesUnlocked": [true, false, false]})");
  engine::ContentError error;
  // Must pass before the rest means anything: if this base were refused, the refusals below would
  // prove nothing.
  ASSERT_TRUE(ReadDefaultRecordContent(good, "save/default_record.json", &error));

  struct Case {
    const char* pointer;
    nlohmann::json value;  // null: remove the field
    const char* where;
  };
  // The reader refuses a missing field, a number in place of a bool, a star count of 9, a star
  // list shorter than its unlock list, a locked first level or vehicle, and an empty vehicle list.
  // The short star list is reported at the star field, not at the unlock list. goldCoins is absent
  // from the base, so that row adds it.
  const Case cases[] = {
      {"/vehiclesUnlocked", nullptr, "/vehiclesUnlocked"},
      {"/levelsUnlocked_Mode1/1", 1, "/levelsUnlocked_Mode1/1"},
      {"/levelsStars_Mode2/0", 9, "/levelsStars_Mode2/0"},
      {"/levelsStars_Mode1", nlohmann::json::array({0}), "/levelsStars_Mode1"},
      {"/levelsUnlocked_Mode2/0", false, "/levelsUnlocked_Mode2/0"},
      {"/vehiclesUnlocked/0", false, "/vehiclesUnlocked/0"},
      {"/vehiclesUnlocked", nlohmann::json::array(), "/vehiclesUnlocked"},
      {"/goldCoins", -5, "/goldCoins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    nlohmann::json bad = good;
    const nlohmann::json::json_pointer ptr(c.pointer);
    // The key is erased from the top-level object, so a null value works only for pointers with a
    // single part, such as /vehiclesUnlocked.
    if (c.value.is_null())
      bad.erase(ptr.back());
    else
      bad[ptr] = c.value;
    engine::ContentError e;
    EXPECT_FALSE(ReadDefaultRecordContent(bad, "save/default_record.json", &e));
    EXPECT_EQ(e.where, c.where);
    EXPECT_EQ(e.file, "save/default_record.json");
  }
}

TEST_F(PrefsDataTest, BrokenDefaultRecordFileIsOneLogLineAndTheBuiltInRecord) {
  const auto content = dir / "content";
  std::filesystem::create_directories(content / "save");
  // The text stops in the middle of a word, so it can't parse as JSON. The temporary stream is
  // destroyed at the end of the statement, which flushes and closes the file before it is read.
  std::ofstream(content / "save/default_record.json") << "{ \"levelsUnlocked_Mode1\": [tru";
  engine::Files::SetContentFolder(content);
  // Taken after the folder is set, so only lines logged while the record is made are counted.
  const auto before = log.size();
  Prefs_Data p = MakeDefaultRecord();
  EXPECT_EQ(log.size(), before + 1);
  EXPECT_TRUE(Logged("save/default_record.json")) << log.back();
  // The broken file supplies no usable arrays, so the 20 levels and 27 vehicles come from the
  // built-in record.
  EXPECT_EQ(p.levelsUnlocked_Mode1.size(), 20u);
  EXPECT_EQ(p.vehiclesUnlocked.size(), 27u);
  EXPECT_TRUE(p.vehiclesUnlocked[0]);
}
