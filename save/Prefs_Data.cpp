/*
 * Implements the rules on top of the saved fields: default unlock times, coin change notices, and
 * selecting, counting and unlocking levels and vehicles. Methods for the current game mode first
 * turn lastSelectedGameMode into the matching array or field, with null for a mode other than 0 or
 * 1. Counts are then capped by contentLengths, which all records share, so entries of a longer
 * saved array beyond the content are neither read nor changed.
 */
#include "save/Prefs_Data.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/Random.h"

namespace {
struct CoinsListener {
  int id;
  std::function<void()> call;
};
// Never destroyed: a listener may leave while the engine's objects are torn down at exit.
std::vector<CoinsListener>& CoinsListeners() {
  static auto* listeners = new std::vector<CoinsListener>();
  return *listeners;
}

// Index of the last level before the first locked one among the first `levels`; a gap ends the scan.
int LastUnlockedIn(const std::vector<bool>& unlocks, std::size_t levels) {
  // `levels` must not exceed the array's size; LevelsOfMode sees to that. Flags 1,1,0,1 give 1. A
  // locked first level, or no levels at all, gives -1.
  for (std::size_t i = 0; i < levels; ++i)
    if (!unlocks[i]) return static_cast<int>(i) - 1;
  return static_cast<int>(levels) - 1;
}
}  // namespace

Prefs_Data::Prefs_Data() {
  // The clock is read once so that both times count from the same moment.
  const engine::DateTime now = engine::Clock::Now();
  classicMode_unlockDateTime = now + engine::TimeSpan::FromDays(2);
  freeMode_unlockDateTime = now + engine::TimeSpan::FromMinutes(15);
}

void Prefs_Data::SetGoldCoins(int32_t v) {
  // Stored before the calls, so a listener that reads goldCoins sees the new amount. Listeners are
  // told even when the amount is unchanged.
  goldCoins = v;
  // A copy: a listener may subscribe or leave while it is told.
  const std::vector<CoinsListener> listeners = CoinsListeners();
  // A listener removed during this round is still called if its turn has not come; one added now
  // waits for the next change.
  for (const CoinsListener& l : listeners) l.call();
}

int Prefs_Data::AddCoinsListener(std::function<void()> listener) {
  static int nextId = 0;
  // Ids start at 1 and are not reused, so a stale id cannot remove a newer listener.
  CoinsListeners().push_back({++nextId, std::move(listener)});
  return nextId;
}

void Prefs_Data::RemoveCoinsListener(int id) {
  std::erase_if(CoinsListeners(), [id](const CoinsListener& l) { return l.id == id; });
}

int32_t* Prefs_Data::CurrentSelectedLevel() {
  if (lastSelectedGameMode == 0) return &lastSelectedLevel_Mode1;
  if (lastSelectedGameMode == 1) return &lastSelectedLevel_Mode2;
  return nullptr;
}

Prefs_Data::ContentLengths Prefs_Data::contentLengths;

Prefs_Data::ContentLengths Prefs_Data::LengthsOf(const Prefs_Data& defaultRecord) {
  // The level counts come from the unlock arrays, not the star arrays.
  return {defaultRecord.levelsUnlocked_Mode1.size(), defaultRecord.levelsUnlocked_Mode2.size(),
          defaultRecord.vehiclesUnlocked.size()};
}

std::size_t Prefs_Data::LevelsOfMode(int mode, std::size_t arrayLength) {
  // Any mode other than 1 is measured against the first mode's length. With 20 levels of content,
  // an array of 30 counts as 20 and one of 10 as 10.
  return std::min(arrayLength, mode == 1 ? contentLengths.levelsMode2 : contentLengths.levelsMode1);
}

std::size_t Prefs_Data::Vehicles() const {
  return std::min(vehiclesUnlocked.size(), contentLengths.vehicles);
}

std::vector<bool>* Prefs_Data::UnlocksOfMode(int mode) {
  if (mode == 0) return &levelsUnlocked_Mode1;
  if (mode == 1) return &levelsUnlocked_Mode2;
  return nullptr;
}

const std::vector<bool>* Prefs_Data::UnlocksOfMode(int mode) const {
  if (mode == 0) return &levelsUnlocked_Mode1;
  if (mode == 1) return &levelsUnlocked_Mode2;
  return nullptr;
}

const std::vector<int32_t>* Prefs_Data::StarsOfMode(int mode) const {
  if (mode == 0) return &levelsStars_Mode1;
  if (mode == 1) return &levelsStars_Mode2;
  return nullptr;
}

void Prefs_Data::ApplyLevelIndexRule(int32_t& level) {
  // Index 19 stays and 20 is replaced by a random one. Negative values pass through;
  // Get_LastSelectedLevelOfCurrentGameMode raises them to 0 on reading.
  if (level >= 20) level = engine::Random::Range(1, 18);
}

int Prefs_Data::Get_LastUnlockedLevelofCurrentGameMode() const {
  if (UnlocksOfMode(lastSelectedGameMode)) return Get_LastUnlockedLevelOfGameMode(lastSelectedGameMode);
  // For an unknown mode this is the last index of the first mode, whatever its unlock flags say.
  return static_cast<int>(LevelsOfMode(0, levelsUnlocked_Mode1.size())) - 1;
}

int Prefs_Data::Get_LastUnlockedLevelOfGameMode(int _mode) const {
  if (const auto* unlocks = UnlocksOfMode(_mode)) return LastUnlockedIn(*unlocks, LevelsOfMode(_mode, unlocks->size()));
  return 1;
}

int Prefs_Data::Get_LastSelectedLevelOfCurrentGameMode() const {
  if (lastSelectedGameMode != 0 && lastSelectedGameMode != 1) return 0;
  const bool first = lastSelectedGameMode == 0;
  const int32_t selected = first ? lastSelectedLevel_Mode1 : lastSelectedLevel_Mode2;
  const auto levels = static_cast<int32_t>(first ? contentLengths.levelsMode1 : contentLengths.levelsMode2);
  // The outer max matters when there are no levels: the min then gives at most -1, and the result
  // is still 0.
  return std::max(0, std::min(selected, levels - 1));
}

void Prefs_Data::Set_LastSelectedLevelOfCurrentGameMode(int _level) {
  if (int32_t* selected = CurrentSelectedLevel()) {
    *selected = _level;
    ApplyLevelIndexRule(*selected);
  }
}

void Prefs_Data::Change_LastSelectedLevelOfCurrentGameMode(int _val) {
  // Stepping on from level 19 gives 20, so the rule below picks a random level.
  if (int32_t* selected = CurrentSelectedLevel()) {
    *selected += _val;
    ApplyLevelIndexRule(*selected);
  }
}

int Prefs_Data::Get_LengthOfLevelsOfCurrentGameMode() const {
  const auto* unlocks = UnlocksOfMode(lastSelectedGameMode);
  return unlocks ? static_cast<int>(LevelsOfMode(lastSelectedGameMode, unlocks->size())) : 0;
}

void Prefs_Data::Unlock_NextLevelOfCurrentGameMode() {
  std::vector<bool>* unlocks = UnlocksOfMode(lastSelectedGameMode);
  if (!unlocks) return;
  // Opens the first locked level, even one in a gap: flags 1,0,1 give 0 + 1 = 1. With the first
  // level locked, -1 + 1 opens level 0.
  const int next = Get_LastUnlockedLevelOfGameMode(lastSelectedGameMode) + 1;
  // With every level open the index is one past the last level: nothing to unlock.
  if (next >= 0 && next < static_cast<int>(LevelsOfMode(lastSelectedGameMode, unlocks->size())))
    (*unlocks)[static_cast<std::size_t>(next)] = true;
}

bool Prefs_Data::Get_LevelUnlockStatusOfCurrentGameMode(int _level) const {
  const auto* unlocks = UnlocksOfMode(lastSelectedGameMode);
  // Callers pass existing level indices; anything else reads as locked rather than out of bounds.
  if (!unlocks || _level < 0 || _level >= static_cast<int>(LevelsOfMode(lastSelectedGameMode, unlocks->size())))
    return false;
  return (*unlocks)[static_cast<std::size_t>(_level)];
}

int Prefs_Data::Get_LevelStarsOfCurrentGameMode(int _level) const {
  const auto* stars = StarsOfMode(lastSelectedGameMode);
  // Bounded by the star array's own size, which may differ from that of the unlock array.
  if (!stars || _level < 0 || _level >= static_cast<int>(LevelsOfMode(lastSelectedGameMode, stars->size()))) return 0;
  return (*stars)[static_cast<std::size_t>(_level)];
}

int Prefs_Data::GetLockedItemIndex(int _val) const {
  if (_val < 1) return -1;  // the count could never reach exactly 0
  // Finds the _val-th locked vehicle, counting from 1. For flags 1,0,1,0, a _val of 2 gives index
  // 3, and 3 gives -1 because only two are locked.
  for (std::size_t i = 0; i < Vehicles(); ++i) {
    if (vehiclesUnlocked[i]) continue;
    if (--_val == 0) return static_cast<int>(i);
  }
  return -1;
}

bool Prefs_Data::AreAllCarsUnlocked() const {
  const auto first = vehiclesUnlocked.begin();
  // With no vehicles to check the answer is true.
  return std::all_of(first, first + static_cast<std::ptrdiff_t>(Vehicles()), [](bool b) { return b; });
}

void Prefs_Data::UnlockAllVehicles() {
  std::fill_n(vehiclesUnlocked.begin(), Vehicles(), true);
}

void Prefs_Data::UnlockAllLevels() {
  engine::Log::Info("asd");
  // Each mode is filled up to its own count, and flags beyond it keep their values. The second
  // mode also has a flag of its own, set below.
  std::fill_n(levelsUnlocked_Mode1.begin(), LevelsOfMode(0, levelsUnlocked_Mode1.size()), true);
  std::fill_n(levelsUnlocked_Mode2.begin(), LevelsOfMode(1, levelsUnlocked_Mode2.size()), true);
  mode2Unlocked = true;
}
