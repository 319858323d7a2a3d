// The save file's fast path into the record (Decode) against the step-by-step one (Read, Normalize,
// ToPrefs): the same record, the same refusal text and the same missing members, file after file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "save/Nrbf.h"
#include "save/PrefsJson.h"
#include "save/PrefsRecord.h"
#include "support/EngineFixture.h"

namespace {

// One record for every run: a new record's unlock dates come from the clock.
Prefs_Data Initial() {
  // The lambda runs once, on the first call, and callers get copies, so a run that changes its
  // record leaves the next one alone. The values differ from those the first test writes (77 coins
  // against 12345, 1 star against 3), which tells an untouched record from a loaded one.
  static const Prefs_Data initial = [] {
    Prefs_Data p;
    p.levelsUnlocked_Mode1.assign(20, false);
    p.levelsStars_Mode1.assign(20, 1);
    p.levelsUnlocked_Mode2.assign(20, true);
    p.levelsStars_Mode2.assign(20, 2);
    p.vehiclesUnlocked.assign(27, false);
    p.goldCoins = 77;
    return p;
  }();
  return initial;
}

struct Outcome {
  bool ok = false;
  std::string error;
  std::vector<std::string> missing;
  std::string record;  // as JSON
};

// Runs the steps by hand and stops at the first one that refuses, keeping its text in `error`.
// Normalize gets the initial record beside the one read from the bytes.
Outcome StepByStep(const std::string& bytes) {
  Outcome o;
  Prefs_Data out = Initial();
  const nrbf::ReadResult read = nrbf::Read(bytes, PrefsRecord::kLimits);
  if (!read.record) {
    o.error = read.error;
  } else if (auto normal = PrefsRecord::Normalize(*read.record, PrefsRecord::ToRecord(out), &o.missing, &o.error)) {
    o.ok = PrefsRecord::ToPrefs(*normal, out, &o.error);
  }
  // Normalize can list missing members before a later check refuses the file. Clearing them sets
  // the rule Decode is held to: a refused file reports no missing members.
  if (!o.ok) o.missing.clear();
  o.record = PrefsToJson(out).dump();
  return o;
}

// Nothing is tidied up here, so Decode itself has to leave `missing` empty when it refuses.
Outcome Fast(const std::string& bytes) {
  Outcome o;
  Prefs_Data out = Initial();
  o.ok = PrefsRecord::Decode(bytes, out, &o.error, &o.missing);
  o.record = PrefsToJson(out).dump();
  return o;
}

// The reference points into `r.members` and holds only until that vector changes. An unknown name
// throws, so a misspelt case fails instead of testing an unchanged record.
nrbf::MemberValue& MemberOf(nrbf::ClassRecord& r, const std::string& name) {
  for (auto& m : r.members)
    if (m.name == name) return m.value;
  throw std::logic_error("no member " + name);
}

class PrefsDecodeTest : public EngineTest {};

TEST_F(PrefsDecodeTest, TakesAndRefusesWhatTheStepByStepPathDoes) {
  using Change = std::function<void(nrbf::ClassRecord&)>;
  const std::pair<const char*, Change> cases[] = {
      {"as written", [](nrbf::ClassRecord&) {}},
      {"members in reverse order", [](nrbf::ClassRecord& r) { std::reverse(r.members.begin(), r.members.end()); }},
      {"members missing and an unknown one",
       [](nrbf::ClassRecord& r) {
         std::erase_if(r.members, [](const nrbf::Member& m) { return m.name == "firstRun" || m.name == "highScore"; });
         r.members.push_back({"someLaterField", int32_t{5}});
       }},
      {"another class", [](nrbf::ClassRecord& r) { r.className = "Other_Data"; }},
      {"coins as a float", [](nrbf::ClassRecord& r) { MemberOf(r, "goldCoins") = 5.0f; }},
      {"a null array",
       [](nrbf::ClassRecord& r) { MemberOf(r, "levelsStars_Mode2") = std::optional<nrbf::IntArray>(); }},
      {"a null name", [](nrbf::ClassRecord& r) { MemberOf(r, "playerName") = std::optional<std::string>(); }},
      {"a name", [](nrbf::ClassRecord& r) { MemberOf(r, "playerName") = std::optional<std::string>("Zo\xc3\xab"); }},
      {"a date past the calendar",
       [](nrbf::ClassRecord& r) {
         MemberOf(r, "nextDailyRewardTime") =
             engine::DateTime(engine::DateTime::MaxTicks + 1, engine::DateTimeKind::Local);
       }},
      {"a type error after a date error",
       [](nrbf::ClassRecord& r) {
         // Two members are wrong but one refusal text is compared, so both paths have to settle on
         // the same error even if they check dates and types in a different order.
         MemberOf(r, "nextDailyRewardTime") =
             engine::DateTime(engine::DateTime::MaxTicks + 1, engine::DateTimeKind::Local);
         MemberOf(r, "autoGetVal") = int32_t{1};
       }},
  };
  for (const auto& [name, change] : cases) {
    Prefs_Data p = Initial();
    p.goldCoins = 12345;
    p.levelsStars_Mode1.assign(20, 3);
    nrbf::ClassRecord r = PrefsRecord::ToRecord(p);
    // The change is made to the record before it is written, so a refusal comes from what the
    // record holds and not from broken framing.
    change(r);
    const std::string bytes = nrbf::Write(r);
    const Outcome slow = StepByStep(bytes), fast = Fast(bytes);
    EXPECT_EQ(fast.ok, slow.ok) << name;
    EXPECT_EQ(fast.error, slow.error) << name;
    EXPECT_EQ(fast.missing, slow.missing) << name;
    EXPECT_EQ(fast.record, slow.record) << name;
  }
}

TEST_F(PrefsDecodeTest, ADamagedFileLeavesTheRecordAsItWas) {
  const std::string bytes = PrefsRecord::Encode(Initial());
  // The lengths run from an empty file to one that lacks just its last byte.
  for (const std::size_t keep : {std::size_t{0}, std::size_t{17}, bytes.size() / 2, bytes.size() - 1}) {
    const Outcome slow = StepByStep(bytes.substr(0, keep)), fast = Fast(bytes.substr(0, keep));
    EXPECT_FALSE(fast.ok) << keep;
    EXPECT_EQ(fast.error, slow.error) << keep;
    // Compared with a new Initial() and not with the slow path's record, so the test would also
    // fail if both paths changed the record alike.
    EXPECT_EQ(fast.record, PrefsToJson(Initial()).dump()) << keep;
  }
}

}  // namespace
