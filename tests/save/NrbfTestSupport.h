/*
 * Builds save records with fixed contents and turns them into text, so that tests can compare a
 * record read back with the one expected. Record pairs a list of values with kMemberNames by
 * position; DefaultRecord and PeerRecord supply the lists, and variants 1 and 2 start from the
 * default and overwrite members by index. Dump writes a record as one text line per member, and
 * SameRecord compares two records through that text after checking what the text can't show. The
 * order of kMemberNames is therefore shared by the builders, the hard-coded indexes and the dump,
 * and has to change in all of them together.
 */
#pragma once
// Records shared by the codec tests and the Mono peer test (tests/save/peer/NrbfPeer.cs builds the
// same values on the C# side).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>

#include "save/Nrbf.h"

namespace nrbf_test {

using engine::DateTime;
using engine::DateTimeKind;
using nrbf::BoolArray;
using nrbf::IntArray;

// The assembly name of the peer program; its records carry this library name.
inline const std::string kPeerLibrary = "nrbf_peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Takes raw bits because a literal can't express some of the values needed, such as a NaN with a
// chosen payload. 0x80000000 gives -0.0, which would compare equal to 0.0f as a float.
inline float FloatFromBits(uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// The 41 members in file order, each given a value by `f(name)`.
inline constexpr const char* kMemberNames[41] = {"gameAudio",
                                                 "gameSound",
                                                 "soundVolume",
                                                 "musicVolume",
                                                 "goldCoins",
                                                 "highScore",
                                                 "playerName",
                                                 "fbLoggedIn",
                                                 "soundMute",
                                                 "firstRun",
                                                 "tutorialShowed",
                                                 "appRated",
                                                 "userConsent",
                                                 "lastLevelStartAnimation",
                                                 "lastSelectedGameMode",
                                                 "lastSelectedLevel_Mode1",
                                                 "lastSelectedLevel_Mode2",
                                                 "levelsUnlocked_Mode1",
                                                 "levelsStars_Mode1",
                                                 "levelsUnlocked_Mode2",
                                                 "levelsStars_Mode2",
                                                 "mode2Unlocked",
                                                 "noAdsPurchased",
                                                 "megaOfferPurchased",
                                                 "allLevelsUnlocked",
                                                 "lastSelectedVehicle",
                                                 "vehiclesUnlocked",
                                                 "dailyRewardDay",
                                                 "nextDailyRewardTime",
                                                 "classicMode_unlockDateTime",
                                                 "freeMode_unlockDateTime",
                                                 "dynamicDailyRewardItemNumber1",
                                                 "scheduledNotificationId",
                                                 "engineTorque",
                                                 "brakeTorque",
                                                 "maxspeed",
                                                 "engineInertia",
                                                 "steeringSensitivity",
                                                 "downForce",
                                                 "sidewayFriction",
                                                 "autoGetVal"};

// Names are given by position, so a value left out of the list shifts the later ones onto the
// wrong names. The list may be shorter than 41 and then gives a shorter record, but must not be
// longer, since the index isn't checked against kMemberNames.
inline nrbf::ClassRecord Record(const std::vector<nrbf::MemberValue>& values) {
  nrbf::ClassRecord r{"Prefs_Data", kPeerLibrary, {}};
  // The C++ type of a value selects the alternative stored in the variant: 0 is stored as int32_t,
  // while 0.0f would be a float and false a bool. A literal of the wrong type changes the member's
  // type, not just its value.
  for (std::size_t i = 0; i < values.size(); ++i) r.members.push_back({kMemberNames[i], values[i]});
  return r;
}

// Fills entry i with f(i), and n of 0 gives an empty array. The parameter is a plain function
// pointer, so a lambda passed here can't capture anything.
inline BoolArray Bools(std::size_t n, bool (*f)(std::size_t)) {
  BoolArray a(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = f(i);
  return a;
}

// The int32_t twin of Bools. The lambda must return exactly int32_t to convert to this pointer
// type, which is why some callers cast their result from std::size_t.
inline IntArray Ints(std::size_t n, int32_t (*f)(std::size_t)) {
  IntArray a(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = f(i);
  return a;
}

using Name = std::optional<std::string>;
using OptBools = std::optional<BoolArray>;
using OptInts = std::optional<IntArray>;

// A fresh record with no name and arrays of 20, 20, 20, 20 and 27 entries, as in prefs_default.bin.
inline nrbf::ClassRecord DefaultRecord() {
  BoolArray vehicles(27, false);
  // Only vehicles 0 and 26 are open; the 25 between them stay locked.
  vehicles.front() = vehicles.back() = true;
  // Name() is an empty optional and stands for a null string, which differs from Name(""). The two
  // Local dates lie 1719000000000 ticks apart, that is 47 hours 45 minutes: the 2 days of
  // classicMode_unlockDateTime less the 15 minutes of freeMode_unlockDateTime.
  return Record({true,
                 true,
                 1.0f,
                 0.4f,
                 0,
                 0,
                 Name(),
                 false,
                 false,
                 true,
                 false,
                 false,
                 false,
                 0,
                 0,
                 0,
                 0,
                 OptBools(Bools(20, [](std::size_t i) { return i < 2; })),
                 OptInts(Ints(20, [](std::size_t i) { return i == 0   ? 3
                                                             : i == 1 ? 2
                                                                      : 0; })),
                 OptBools(Bools(20, [](std::size_t i) { return i == 0; })),
                 OptInts(IntArray(20, 0)),
                 false,
                 false,
                 false,
                 false,
                 0,
                 OptBools(vehicles),
                 0,
                 DateTime(),
                 DateTime(639337933500000000, DateTimeKind::Local),
                 DateTime(639336214500000000, DateTimeKind::Local),
                 -1,
                 -1,
                 380.0f,
                 75000.0f,
                 240.0f,
                 1.5f,
                 12.0f,
                 30.0f,
                 2.0f,
                 false});
}

// Records the peer program builds too (Build(variant) in NrbfPeer.cs); keep both sides equal.
inline nrbf::ClassRecord PeerRecord(int variant) {
  // A variant other than 0, 1 or 2 falls through to the plain default record, so a new case needs
  // its own number here.
  switch (variant) {
    case 0:  // every member set, odd floats and a name with 2-, 3- and 4-byte UTF-8
      // The values are picked to expose mix-ups: both int32_t limits appear, the three dates have
      // three different kinds, and the arrays follow patterns. For instance i % 3 == 0 sets
      // entries 0, 3, 6 and so on up to 18. The name is 13 bytes long but has only 7 characters,
      // so a length counted in characters would show.
      return Record({false,
                     true,
                     0.75f,
                     0.1f,
                     123456,
                     -7,
                     Name("Zo\xc3\xab \xe8\xbb\x8a \xf0\x9f\x9a\x97"),
                     true,
                     false,
                     false,
                     true,
                     true,
                     true,
                     3,
                     1,
                     19,
                     INT32_MIN,
                     OptBools(Bools(20, [](std::size_t i) { return i % 3 == 0; })),
                     OptInts(Ints(20, [](std::size_t i) { return static_cast<int32_t>(i % 4); })),
                     OptBools(Bools(20, [](std::size_t i) { return i < 5; })),
                     OptInts(Ints(20, [](std::size_t i) { return i == 0 ? INT32_MAX : -static_cast<int32_t>(i); })),
                     true,
                     false,
                     true,
                     false,
                     26,
                     OptBools(Bools(27, [](std::size_t i) { return i % 2 == 0; })),
                     6,
                     DateTime(639337933500000000, DateTimeKind::Local),
                     DateTime(639336672000000000, DateTimeKind::Utc),
                     DateTime(639344036967890120, DateTimeKind::Unspecified),
                     4,
                     -1,
                     380.0f,
                     75000.0f,
                     FloatFromBits(0x80000000u),  // -0.0
                     FloatFromBits(0x7f7fffffu),  // float.MaxValue
                     FloatFromBits(0x00000001u),  // float.Epsilon, a denormal
                     FloatFromBits(0x7f800000u),  // +infinity
                     FloatFromBits(0xffc00000u),  // NaN as Mono makes it
                     true});
    case 1: {  // empty name and empty arrays, two arrays null
      nrbf::ClassRecord r = DefaultRecord();
      // The numbers are positions in kMemberNames: 6 is playerName, 17 to 20 are the four level
      // arrays, 26 is vehiclesUnlocked and 28 is nextDailyRewardTime. The new value must keep the
      // member's type, so a null array is written as OptInts() or OptBools() to match the one it
      // replaces.
      r.members[6].value = Name("");
      r.members[17].value = OptBools(BoolArray());
      r.members[18].value = OptInts();
      r.members[19].value = OptBools();
      r.members[20].value = OptInts(IntArray());
      r.members[26].value = OptBools(Bools(27, [](std::size_t i) { return i == 13; }));
      // The largest tick count a .NET DateTime can hold, the last tick of the year 9999.
      r.members[28].value = DateTime(3155378975999999999, DateTimeKind::Local);
      return r;
    }
    case 2: {  // a 200-byte name (two-byte length prefix) and no arrays at all
      nrbf::ClassRecord r = DefaultRecord();
      std::string name;
      // Runs through a to z repeatedly and ends on 'r', since 199 % 26 is 17. A length prefix with
      // 7 bits per byte holds at most 127 in one byte, so 200 needs a second.
      for (int i = 0; i < 200; ++i) name += static_cast<char>('a' + i % 26);
      r.members[6].value = Name(name);
      r.members[17].value = OptBools();
      r.members[18].value = OptInts();
      r.members[19].value = OptBools();
      r.members[20].value = OptInts();
      r.members[26].value = OptBools();
      return r;
    }
    default:
      return DefaultRecord();
  }
}

// One line per member, the same format as the peer program's dump.
inline std::string Dump(const nrbf::ClassRecord& r) {
  // The type held by the variant picks the format, through a chain of get_if tests of which at
  // most one matches. Class and library names are not part of the text.
  std::string out;
  char buf[64];
  for (const nrbf::Member& m : r.members) {
    out += m.name + "=";
    const nrbf::MemberValue& v = m.value;
    if (const bool* b = std::get_if<bool>(&v)) {
      out += *b ? "true" : "false";
    } else if (const int32_t* i = std::get_if<int32_t>(&v)) {
      out += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&v)) {
      // Prints the bits in hex, so 1.0f becomes f3f800000. Decimal text could differ between the
      // C++ and C# formatters and would hide which NaN it is.
      std::snprintf(buf, sizeof buf, "f%08x", std::bit_cast<uint32_t>(*f));
      out += buf;
    } else if (const DateTime* d = std::get_if<DateTime>(&v)) {
      out += std::to_string(d->Ticks()) + ":" + std::to_string(static_cast<int>(d->Kind()));
    } else if (const auto* s = std::get_if<Name>(&v)) {
      // A null name prints null and an empty one prints a bare s, so the two stay apart. The
      // prefix also keeps a name spelled "null" from looking like a missing one, as it prints
      // s6e756c6c.
      if (!*s) {
        out += "null";
      } else {
        out += "s";
        for (const char c : **s) {
          // Without the cast, a byte such as 0xc3 would be sign-extended where char is signed and
          // print as ffffffc3 instead of c3.
          std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
          out += buf;
        }
      }
    } else if (const auto* bs = std::get_if<OptBools>(&v)) {
      if (!*bs) {
        out += "null";
      } else {
        out += "[";
        // The comma goes before an entry and is skipped for the first, so {true, false} gives
        // [1,0] and an empty array gives [], distinct from null.
        for (std::size_t k = 0; k < (*bs)->size(); ++k) out += (k ? "," : "") + std::to_string((**bs)[k] ? 1 : 0);
        out += "]";
      }
    } else if (const auto* is = std::get_if<OptInts>(&v)) {
      if (!*is) {
        out += "null";
      } else {
        out += "[";
        for (std::size_t k = 0; k < (*is)->size(); ++k) out += (k ? "," : "") + std::to_string((**is)[k]);
        out += "]";
      }
    }
    out += "\n";
  }
  return out;
}

// Equal names, types and values; floats compare by their bits so NaN and -0.0 count.
inline ::testing::AssertionResult SameRecord(const nrbf::ClassRecord& a, const nrbf::ClassRecord& b) {
  // Checked here because Dump leaves both names out, so a difference in them would otherwise pass
  // unnoticed.
  if (a.className != b.className || a.libraryName != b.libraryName) {
    return ::testing::AssertionFailure() << "class '" << a.className << "' in '" << a.libraryName << "' vs '"
                                         << b.className << "' in '" << b.libraryName << "'";
  }
  // Runs to the longer of the two lists, so a missing or extra member is reported as a count
  // mismatch before either list is indexed past its end.
  for (std::size_t i = 0; i < a.members.size() || i < b.members.size(); ++i) {
    if (i >= a.members.size() || i >= b.members.size()) {
      return ::testing::AssertionFailure() << a.members.size() << " members vs " << b.members.size();
    }
    // The text alone can't tell types apart: a null name, a null bool array and a null int array
    // all print null, and empty arrays of both kinds print []. The variant index settles it before
    // the dumps are compared.
    if (a.members[i].value.index() != b.members[i].value.index()) {
      return ::testing::AssertionFailure() << "member " << i << " '" << a.members[i].name << "' has another type";
    }
  }
  // Covers member names as well as values, since a dump line starts with the name. On failure both
  // dumps go into the message.
  const std::string da = Dump(a), db = Dump(b);
  if (da != db) return ::testing::AssertionFailure() << "values differ:\n" << da << "---\n" << db;
  return ::testing::AssertionSuccess();
}

}  // namespace nrbf_test
