// The save file codec: exact layout of what we write, and what the reader accepts and refuses.
#include <gtest/gtest.h>

#include <random>

#include "save/Nrbf.h"
#include "save/NrbfTestSupport.h"

namespace {

using namespace nrbf_test;

// Turns hex text into raw bytes. Spaces are skipped wherever they stand, so "0c 02000000" gives
// five bytes. The text must hold only hex digits and spaces, in pairs: other characters are not
// checked for, and a single digit left at the end is dropped.
std::string H(std::string_view hex) {
  std::string out;
  int nibbles = 0, value = 0;
  for (const char c : hex) {
    if (c == ' ') continue;
    // Setting bit 0x20 makes letters lower case, so 'F' and 'f' both give 15. For "3f" the value
    // goes 3, then 3 * 16 + 15 = 63.
    value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (++nibbles == 2) {
      out.push_back(static_cast<char>(value));
      nibbles = value = 0;
    }
  }
  return out;
}

// The reverse of H, with a space between bytes. Comparing through it makes a failed check print
// readable bytes, and putting both sides through it evens out the spacing used in the expected
// text.
std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (const char c : bytes) {
    // Without the cast a byte such as 0xff could be widened to a negative int and print as a row
    // of f's instead of two digits.
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

// Builds messages byte by byte for the reader tests.
struct Decl {
  // The three parts of a member land in three different places of a class record: names first,
  // then the binary types, then the type information.
  std::string name;
  // The helpers below use 0 for a primitive, 1 for a string, 2 for an object and 7 for an array of
  // primitives.
  uint8_t binaryType;
  std::string info;  // additional type information, raw
};
// A primitive member carries one more byte, the code of its primitive type, for example 8 for
// Int32 or 1 for Boolean.
Decl P(std::string name, uint8_t primitive) {
  return {std::move(name), 0, std::string(1, static_cast<char>(primitive))};
}
// Strings and objects need no further type information, so they add nothing to the third part of
// the class record.
Decl S(std::string name) {
  return {std::move(name), 1, ""};
}
Decl O(std::string name) {
  return {std::move(name), 2, ""};
}
// The extra byte is the element type. The array itself is not stored in place: the member value is
// usually a Ref to an array record that follows.
Decl A(std::string name, uint8_t primitive) {
  return {std::move(name), 7, std::string(1, static_cast<char>(primitive))};
}

// Each method appends to one buffer and returns the builder, so a message reads as a chain in file
// order. Nothing is checked, neither ids nor counts nor order, which is what lets the tests build
// damaged messages with the same calls.
class Bytes {
 public:
  // Only the low eight bits are kept.
  Bytes& U8(int v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& I32(int64_t v) {
    // The low byte goes first, so 20 becomes 14 00 00 00. The wide parameter also takes values
    // above the signed 32-bit range, and the unsigned cast makes -1 come out as ff ff ff ff.
    for (int i = 0; i < 4; ++i) U8(static_cast<int>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff));
    return *this;
  }
  Bytes& Raw(std::string_view raw) {
    s_.append(raw);
    return *this;
  }
  Bytes& Str(std::string_view text) {
    // The length is written seven bits at a time, low bits first, with 0x80 set while more bytes
    // follow. For 140, the low seven bits are 12, giving 8c, and the rest is 1, giving 01. The
    // loop has no test at its top, so an empty text still writes its single 00.
    for (auto n = static_cast<uint32_t>(text.size());; n >>= 7) {
      U8(static_cast<int>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
      if (n < 0x80) break;
    }
    return Raw(text);
  }
  // One type byte and four integers, 17 bytes in all, which is why records start at offset 17 in
  // the tests. The root id must match the id of the class record that is to be read; the last two
  // integers are the version, 1.0.
  Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  // The default id 2 is also the default library of Class, so the two fit together without naming
  // it.
  Bytes& Library(int32_t id = 2, std::string_view name = "L") { return U8(12).I32(id).Str(name); }
  // A ClassWithMembersAndTypes head; the member values follow.
  Bytes& Class(int32_t id, std::string_view name, const std::vector<Decl>& members, int32_t library = 2) {
    // A record of type 5 ends its head with the library id, after all the type information. Type 4
    // has no such field, so the system class cases call ClassHead directly.
    ClassHead(5, id, name, members);
    return I32(library);
  }
  // Writes the part that the class records of types 3, 4 and 5 share. The member count comes from
  // the list, so a wrong count has to be patched into the bytes afterwards, as the damage tests
  // do.
  Bytes& ClassHead(int type, int32_t id, std::string_view name, const std::vector<Decl>& members) {
    U8(type).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (const Decl& m : members) Str(m.name);
    // The types of all members come before the information of the first, so these loops cannot be
    // merged. Type 3 gives only names, and the reader must then take each member's type from the
    // record that holds its value.
    if (type == 4 || type == 5) {
      for (const Decl& m : members) U8(m.binaryType);
      for (const Decl& m : members) Raw(m.info);
    }
    return *this;
  }
  Bytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  // The elements follow the head directly as plain integers, without a record type of their own.
  Bytes& IntArray(int32_t id, const std::vector<int32_t>& v) {
    U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(8);
    for (const int32_t x : v) I32(x);
    return *this;
  }
  Bytes& Null() { return U8(10); }
  // The count takes one byte here and four in Nulls. One such record stands for several members or
  // array elements in a row.
  Bytes& Nulls256(int n) { return U8(13).U8(n); }
  Bytes& Nulls(int32_t n) { return U8(14).I32(n); }
  // The first 8 is the record type and the second the primitive type Int32. An Object member needs
  // this form because its declaration does not say what it holds.
  Bytes& BoxedInt(int32_t v) { return U8(8).U8(8).I32(v); }
  // The record names an earlier object of the same class and takes over its member list, so only
  // the values follow.
  Bytes& ClassWithId(int32_t id, int32_t classId) { return U8(1).I32(id).I32(classId); }
  // Only the head: the caller adds the elements, so it can choose raw bytes for them.
  Bytes& ArrayHead(int32_t id, int32_t length, int primitive) { return U8(15).I32(id).I32(length).U8(primitive); }
  Bytes& ObjectArray(int32_t id, int32_t length) { return U8(16).I32(id).I32(length); }
  // A BinaryArray record of one dimension, primitive elements.
  Bytes& BinaryArray(int32_t id, int32_t length, int primitive) {
    // After the id come the array kind 0, the rank 1 and the single length, then the element's
    // binary type 0 and its primitive type.
    return U8(7).I32(id).U8(0).I32(1).I32(length).U8(0).U8(primitive);
  }
  Bytes& End() { return U8(11); }
  // Lets a finished chain be used directly where a std::string is expected, as in the case tables.
  operator std::string() const { return s_; }
  // Returns a reference into the builder, so on a temporary chain it must be used or copied within
  // the same expression.
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// Class "C" with a bool, a string and an int array: the base that the damage cases alter. Offsets:
// 31 member count, 41 binary types, 44 additional info, 60 the array reference's id, 69 the array length.
std::string Small() {
  // The message is 83 bytes long. The damage tests patch it at fixed offsets, so a longer name or
  // another member here would shift every one of them. The header ends at 17 and the library
  // record takes 7 bytes, so the class starts at 24 and its member count at 24 + 1 + 4 + 2 = 31.
  return Bytes()
      .Header()
      .Library()
      .Class(1, "C", {P("b", 1), S("s"), A("a", 8)})
      .U8(1)
      .String(3, "hi")
      .Ref(4)
      .IntArray(4, {7, 8})
      .End();
}

// The lengths sit on both sides of each point where the prefix grows: 127 and 128 for the second
// byte, 16383 and 16384 for the third.
TEST(NrbfWrite, LengthPrefixesOfStrings) {
  const struct {
    std::size_t length;
    const char* prefix;
  } cases[] = {{0, "00"},      {10, "0a"},     {64, "40"},       {127, "7f"},
               {128, "80 01"}, {140, "8c 01"}, {16383, "ff 7f"}, {16384, "80 80 01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string library(c.length, 'x');
    const std::string bytes = nrbf::Write({"C", library, {}});
    const std::string prefix = H(c.prefix);
    // Offset 0x16 is 22: the 17 header bytes, then one byte of record type and four of library id.
    EXPECT_EQ(Hex(bytes.substr(0x16, prefix.size())), Hex(prefix));  // after the library record's type and id
    EXPECT_EQ(bytes.substr(0x16 + prefix.size(), c.length), library);
    const auto read = nrbf::Read(bytes);
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->libraryName, library);
  }
}

TEST(NrbfWrite, SingleAndDateTimeBytes) {
  // A one-member record ends with the member's raw value and the message end.
  const auto valueBytes = [](nrbf::MemberValue v, std::size_t size) {
    // Counting back from the end avoids knowing the length of the class head. The last byte is the
    // message end, so a four-byte value starts five bytes before the end.
    const std::string bytes = nrbf::Write({"C", "L", {{"v", std::move(v)}}});
    return bytes.substr(bytes.size() - 1 - size, size);
  };
  const struct {
    uint32_t bits;
    const char* bytes;
  } singles[] = {{0x3f800000, "00 00 80 3f"}, {0x3ecccccd, "cd cc cc 3e"}, {0x3f400000, "00 00 40 3f"},
                 {0x3dcccccd, "cd cc cc 3d"}, {0x3fc00000, "00 00 c0 3f"}, {0x40000000, "00 00 00 40"},
                 {0x41400000, "00 00 40 41"}, {0x41f00000, "00 00 f0 41"}, {0x43700000, "00 00 70 43"},
                 {0x43be0000, "00 00 be 43"}, {0x47927c00, "00 7c 92 47"}, {0x80000000, "00 00 00 80"},
                 {0xffc00000, "00 00 c0 ff"}};
  // These two tie the bit patterns to decimal values, so the table is not merely compared with
  // itself.
  EXPECT_EQ(std::bit_cast<uint32_t>(0.4f), 0x3ecccccdu);
  EXPECT_EQ(std::bit_cast<uint32_t>(75000.0f), 0x47927c00u);
  for (const auto& c : singles) {
    SCOPED_TRACE(c.bytes);
    const float f = FloatFromBits(c.bits);
    EXPECT_EQ(Hex(valueBytes(f, 4)), Hex(H(c.bytes)));
    const auto read = nrbf::Read(nrbf::Write({"C", "L", {{"v", f}}}));
    ASSERT_TRUE(read.record) << read.error;
    // The bits are compared, not the floats: a NaN is unequal to itself, and -0.0 equals 0.0, so
    // an ordinary comparison would fail on one and miss a lost sign on the other.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(read.record->members[0].value)), c.bits);
  }

  // The top two bits of the eight bytes hold the kind and the other 62 the ticks. The second case
  // ends in 88, which is 80 for Local and 08 from the ticks; Utc adds 40 to the same 08, giving
  // 48, and Unspecified adds nothing.
  const struct {
    int64_t ticks;
    DateTimeKind kind;
    const char* bytes;
  } dates[] = {{0, DateTimeKind::Unspecified, "00 00 00 00 00 00 00 00"},
               {639337933500000000, DateTimeKind::Local, "00 27 b3 91 76 62 df 88"},
               {639336672000000000, DateTimeKind::Utc, "00 c0 70 da 50 61 df 48"},
               {639344036967890120, DateTimeKind::Unspecified, "c8 3c bc a4 03 68 df 08"},
               {3155378975999999999, DateTimeKind::Local, "ff 3f 37 f4 75 28 ca ab"}};
  for (const auto& c : dates) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Hex(valueBytes(DateTime(c.ticks, c.kind), 8)), Hex(H(c.bytes)));
    const auto read = nrbf::Read(nrbf::Write({"C", "L", {{"v", DateTime(c.ticks, c.kind)}}}));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(std::get<DateTime>(read.record->members[0].value).SameAs(DateTime(c.ticks, c.kind)));
  }

  // Kind bits 3 read as local, like Mono.
  const std::string raw =
      Bytes().Header().Library().Class(1, "C", {P("d", 13)}).Raw(H("c8 3c bc a4 03 68 df c8")).End();
  // The last byte c8 is c0 plus 08, so both kind bits are set while the ticks are those of the
  // Unspecified case above.
  const auto read = nrbf::Read(raw);
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_TRUE(
      std::get<DateTime>(read.record->members[0].value).SameAs(DateTime(639344036967890120, DateTimeKind::Local)));
}

TEST(NrbfWrite, DefaultRecordHasTheAnnotatedLayout) {
  const std::string bytes = nrbf::Write(DefaultRecord());
  // 17 + (6 + L) + 765 + values + arrays + 1 with L = 64, no name and arrays 20, 20, 20, 20, 27
  const std::size_t values = 113 + 1 + 5 * 5;
  // Each array record has a head of 10 bytes: type, id, length and element type. Then come 20
  // Booleans, 20 integers, 20 Booleans, 20 integers and 27 Booleans.
  const std::size_t arrays = 5 * 10 + 20 + 80 + 20 + 80 + 27;
  EXPECT_EQ(values, 139u);
  EXPECT_EQ(arrays, 277u);
  ASSERT_EQ(bytes.size(), 17 + (6 + 64) + 765 + values + arrays + 1);
  ASSERT_EQ(bytes.size(), 1269u);

  // The offsets follow from one another: the class record starts at 0x57 = 17 + 70, the 41 binary
  // types at 0x2ff end where the type information starts, 0x328, and that has 40 bytes because the
  // string member adds none.
  const struct {
    std::size_t offset;
    std::string bytes;
  } expected[] = {
      {0x0000, H("00 01000000 ffffffff 01000000 00000000")},
      {0x0011, H("0c 02000000 40") + kPeerLibrary},
      {0x0057, H("05 01000000 0a") + "Prefs_Data" + H("29000000")},
      {0x006b, H("09") + "gameAudio" + H("09") + "gameSound" + H("0b") + "soundVolume"},
      {0x02f4, H("0a") + "autoGetVal"},
      {0x02ff, H("00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 07 07 07 07 00 00 00 00 00 07 00 00 00 00 00 00 "
                 "00 00 00 00 00 00 00 00")},
      {0x0328, H("01 01 0b 0b 08 08 01 01 01 01 01 01 08 08 08 08 01 08 01 08 01 01 01 01 08 01 08 0d 0d 0d 08 08 0b "
                 "0b 0b 0b 0b 0b 0b 01")},
      {0x0350, H("02000000")},
      {0x0354, H("01 01 0000803f cdcccc3e 00000000 00000000")},
      {0x0366, H("0a")},
      {0x0367, H("00 00 01 00 00 00")},
      {0x036d, std::string(16, '\0')},
      {0x037d, H("09 03000000 09 04000000 09 05000000 09 06000000")},
      {0x0391, H("00 00 00 00 00000000")},
      {0x0399, H("09 07000000")},
      {0x039e, H("00000000")},
      {0x03a2, H("0000000000000000 0027b3917662df88 00c15055e660df88")},
      {0x03ba, H("ffffffff ffffffff")},
      {0x03c2, H("0000be43 007c9247 00007043 0000c03f 00004041 0000f041 00000040")},
      {0x03de, H("00")},
      {0x03df, H("0f 03000000 14000000 01 01 01 00")},
      {0x03fd, H("0f 04000000 14000000 08 03000000 02000000")},
      {0x0457, H("0f 05000000 14000000 01 01 00")},
      {0x0475, H("0f 06000000 14000000 08 00000000")},
      {0x04cf, H("0f 07000000 1b000000 01 01 00")},
      {0x04f3, H("01 0b")},
  };
  // Each piece is compared only over its own length, so the bytes between the pieces are covered
  // by the size check above alone.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.offset);
    EXPECT_EQ(Hex(bytes.substr(e.offset, e.bytes.size())), Hex(e.bytes));
  }
}

TEST(NrbfWrite, ObjectIdsFollowMemberOrder) {
  // Each case: what changes against the default record, then (offset, bytes) that must be there.
  struct Case {
    const char* name;
    void (*change)(nrbf::ClassRecord&);
    std::vector<std::pair<std::size_t, std::string>> expected;
  };
  // The class has id 1 and the library id 2, so the first object gets 3. A null takes no id, while
  // an empty string does. "Ann" needs 9 bytes instead of the null's 1, hence the 8; the empty name
  // needs 6, hence the 5. A null array shortens its reference from 5 bytes to 1 and drops its
  // record of 10 + 20 bytes, hence the 4 and the 30.
  const Case cases[] = {
      {"no name: arrays 3 to 7",
       [](nrbf::ClassRecord&) {},
       {{0x37d, H("09 03000000 09 04000000 09 05000000 09 06000000")},
        {0x399, H("09 07000000")},
        {0x3df, H("0f 03000000")},
        {0x4cf, H("0f 07000000")}}},
      {"a name: name 3, arrays 4 to 8",  // the string record takes 8 more bytes than the null
       [](nrbf::ClassRecord& r) { r.members[6].value = Name("Ann"); },
       {{0x366, H("06 03000000 03") + "Ann"},
        {0x37d + 8, H("09 04000000 09 05000000 09 06000000 09 07000000")},
        {0x399 + 8, H("09 08000000")},
        {0x3df + 8, H("0f 04000000")},
        {0x4cf + 8, H("0f 08000000")}}},
      {"no name and levelsUnlocked_Mode2 null: arrays 3 to 6",
       [](nrbf::ClassRecord& r) { r.members[19].value = OptBools(); },
       {{0x37d, H("09 03000000 09 04000000 0a 09 05000000")},
        {0x399 - 4, H("09 06000000")},
        {0x3df - 4, H("0f 03000000")},
        {0x4cf - 4 - 30, H("0f 06000000 1b000000")}}},
      {"empty name still takes an id",
       [](nrbf::ClassRecord& r) { r.members[6].value = Name(""); },
       {{0x366, H("06 03000000 00 00")}, {0x37d + 5, H("09 04000000")}, {0x399 + 5, H("09 08000000")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nrbf::ClassRecord r = DefaultRecord();
    c.change(r);
    const std::string bytes = nrbf::Write(r);
    for (const auto& [offset, want] : c.expected) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(Hex(bytes.substr(offset, want.size())), Hex(want));
    }
    const auto read = nrbf::Read(bytes);
    ASSERT_TRUE(read.record) << read.error;
    // The shifted ids must also resolve to the right arrays when read back, which the byte checks
    // alone do not show.
    EXPECT_TRUE(SameRecord(*read.record, r));
  }
}

TEST(NrbfRead, EveryMemberTypeRoundTrips) {
  // The last record gathers the edges: the smallest and largest integer, a NaN with an extra bit
  // set, a string with a zero byte inside, and null next to empty for strings and both kinds of
  // array, which must not turn into each other.
  const nrbf::ClassRecord records[] = {
      DefaultRecord(),
      PeerRecord(0),
      PeerRecord(1),
      PeerRecord(2),
      {"Other.Class", "", {}},
      {"C",
       "lib",
       {{"t", true},
        {"f", false},
        {"i0", INT32_MIN},
        {"i1", INT32_MAX},
        {"nan", FloatFromBits(0x7fc00001u)},
        {"d", DateTime(1, DateTimeKind::Utc)},
        {"empty", Name("")},
        {"none", Name()},
        {"text", Name(std::string("a\0b", 3))},
        {"noBools", OptBools()},
        {"noBoolsEntries", OptBools(BoolArray())},
        {"noInts", OptInts()},
        {"noIntsEntries", OptInts(IntArray())},
        {"ints", OptInts(IntArray{-1, 0, 1})}}},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.className + " with " + std::to_string(r.members.size()) + " members");
    const auto read = nrbf::Read(nrbf::Write(r));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_TRUE(read.error.empty());
    EXPECT_TRUE(SameRecord(*read.record, r));
  }
}

// What the writer never produces but other files may hold. The results are compared as Dump text,
// one line a member in file order.
TEST(NrbfRead, AcceptsWhatMonoAccepts) {
  struct Case {
    const char* name;
    std::string bytes;
    // In this text a string is `s` and the hex of its bytes, so "late" is s6c617465, and a float
    // is `f` and its bits. A Boolean member is true or false, but a Boolean array lists 0 and 1.
    std::string expected;  // Dump of the record read
  };
  // References may point forward, so a value is known only once the later record has been read. In
  // the first case x refers to 5000, the second array in the file, and must get [1]. An array's
  // own record decides its element type, not the member's declaration, so a member declared as
  // Boolean array can hold [1,0] as integers.
  const Case cases[] = {
      {"another library id, ids far apart and arrays in reverse order",
       Bytes()
           .Header(900)
           .Library(77)
           .Class(900, "C", {A("x", 8), A("y", 8)}, 77)
           .Ref(5000)
           .Ref(3)
           .IntArray(3, {2})
           .IntArray(5000, {1})
           .End(),
       "x=[1]\ny=[2]\n"},
      {"two members referring to one array both hold it",
       Bytes().Header().Library().Class(1, "C", {A("x", 8), A("y", 8)}).Ref(3).Ref(3).IntArray(3, {4, 5}).End(),
       "x=[4,5]\ny=[4,5]\n"},
      {"members in another order and an unknown member, in file order",
       Bytes().Header().Library().Class(1, "C", {P("zz", 8), P("b", 1)}).I32(5).U8(0).End(), "zz=5\nb=false\n"},
      {"bytes after the message end",
       Bytes().Header().Library().Class(1, "C", {P("b", 1)}).U8(1).End().Raw("garbage\xff"), "b=true\n"},
      {"a string reference to a later string record",
       Bytes().Header().Library().Class(1, "C", {S("s")}).Ref(3).String(3, "late").End(), "s=s6c617465\n"},
      {"any non-zero Boolean byte is true, in members and arrays",
       Bytes()
           .Header()
           .Library()
           .Class(1, "C", {P("b", 1), A("a", 1)})
           .U8(2)
           .Ref(3)
           .ArrayHead(3, 3, 1)
           .Raw(H("00 ff 07"))
           .End(),
       "b=true\na=[0,1,1]\n"},
      {"an Int32 array where a Boolean array would be",
       Bytes().Header().Library().Class(1, "C", {A("levelsUnlocked_Mode1", 1)}).Ref(3).IntArray(3, {1, 0}).End(),
       "levelsUnlocked_Mode1=[1,0]\n"},
      {"the root as ClassWithId after another object of its class",
       Bytes()
           .Header(1)
           .Library()
           .Class(7, "C", {P("i", 8), S("s")})
           .I32(1)
           .Null()
           .ClassWithId(1, 7)
           .I32(2)
           .String(3, "x")
           .End(),
       "i=2\ns=s78\n"},
      {"boxed primitives in Object members",
       Bytes().Header().Library().Class(1, "C", {O("i"), O("f")}).BoxedInt(-3).U8(8).U8(11).Raw(H("0000803f")).End(),
       "i=-3\nf=f3f800000\n"},
      {"null runs in the member list",
       Bytes()
           .Header()
           .Library()
           .Class(1, "C", {S("a"), S("b"), A("c", 1), P("i", 8), S("d"), S("e")})
           .Nulls256(3)
           .I32(4)
           .Nulls(2)
           .End(),
       "a=null\nb=null\nc=null\ni=4\nd=null\ne=null\n"},
      {"members the record cannot hold are left out",
       Bytes()
           .Header()
           .Library()
           .Class(1, "C", {P("long", 9), P("double", 6), O("nested"), O("objects"), O("nothing"), P("i", 8)})
           .Raw(std::string(8, '\1'))  // long
           .Raw(std::string(8, '\2'))  // double
           .Library(3, "Other")        // nested: an inline object of a class from another library
           .Class(4, "N", {P("x", 8)}, 3)
           .I32(9)
           .Ref(5)             // objects
           .Null()             // nothing: an Object null has no type to give
           .I32(42)            // i
           .ObjectArray(5, 4)  // the object array: 2 nulls, a string, a boxed Int32
           .Nulls256(2)
           .String(6, "e")
           .BoxedInt(1)
           .End(),
       "i=42\n"},
      {"arrays of other primitive types are skipped",
       Bytes()
           .Header()
           .Library()
           .Class(1, "C", {A("chars", 3), A("decimals", 5), A("longs", 9), P("i", 8)})
           .Ref(3)
           .Ref(4)
           .Ref(5)
           .I32(7)
           .ArrayHead(3, 3, 3)
           .Raw("\xc3\xa9"
                "a"
                "\xe8\xbb\x8a")  // UTF-8 chars of 2, 1 and 3 bytes
           .ArrayHead(4, 2, 5)
           .Str("1.5")
           .Str("-2")
           .ArrayHead(5, 1, 9)
           .Raw(std::string(8, '\7'))
           .End(),
       "i=7\n"},
      {"a system class root has no library", Bytes().Header().ClassHead(4, 1, "System.Thing", {P("i", 8)}).I32(3).End(),
       "i=3\n"},
      {"a class record without member types",
       Bytes().Header().Library().ClassHead(3, 1, "C", {O("i"), O("s")}).I32(2).BoxedInt(5).String(3, "t").End(),
       "i=5\ns=s74\n"},
      {"a one-dimensional BinaryArray",
       Bytes().Header().Library().Class(1, "C", {A("a", 8)}).Ref(3).BinaryArray(3, 2, 8).I32(10).I32(20).End(),
       "a=[10,20]\n"},
      {"bad UTF-8 becomes U+FFFD", Bytes().Header().Library().Class(1, "C", {S("s")}).String(3, "a\xff\xc0").End(),
       "s=s61efbfbdefbfbd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = nrbf::Read(c.bytes);
    // The error text is printed on failure, and the ASSERT keeps the next line from using an empty
    // record.
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(Dump(*read.record), c.expected);
  }
  // Dump shows only members, so the class name and the empty library name of a system class are
  // checked here on their own.
  const auto system = nrbf::Read(Bytes().Header().ClassHead(4, 1, "System.Thing", {P("i", 8)}).I32(3).End().str());
  ASSERT_TRUE(system.record);
  EXPECT_EQ(system.record->className, "System.Thing");
  EXPECT_EQ(system.record->libraryName, "");
}

TEST(NrbfRead, MembersTheRecordCannotHoldAreReportedWithWhatTheyHold) {
  // Five of the six members have a type that the record cannot store. Their bytes still have to be
  // consumed exactly, or the 42 of the last member would be read from the wrong place.
  const std::string bytes =
      Bytes()
          .Header()
          .Library()
          .Class(1, "C", {P("u", 15), P("long", 9), O("nested"), A("longs", 9), O("nothing"), P("i", 8)})
          .I32(7)                     // u: UInt32
          .Raw(std::string(8, '\1'))  // long
          .Class(4, "N", {P("x", 8)})
          .I32(9)
          .Ref(5)
          .Null()
          .I32(42)
          .ArrayHead(5, 1, 9)
          .Raw(std::string(8, '\7'))
          .End()
          .str();
  const auto read = nrbf::Read(bytes);
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_EQ(Dump(*read.record), "i=42\n");
  // The list keeps the order of the members, although what `longs` refers to is known only after
  // the last member has been read. The null is marked separately, since an Object null says
  // nothing about its type.
  std::string others;
  for (const auto& m : read.record->otherMembers)
    others += m.name + ": " + m.holds + (m.isNull ? " (null)" : "") + "\n";
  EXPECT_EQ(others,
            "u: UInt32\nlong: Int64\nnested: an object\nlongs: an array of another type\nnothing: null (null)\n");
}

TEST(NrbfRead, RefusesDamagedData) {
  const std::string small = Small();
  // The undamaged message must read, or the cases below could fail for a reason other than their
  // damage.
  ASSERT_TRUE(nrbf::Read(small).record) << nrbf::Read(small).error;
  // Overwrites as many bytes as it is given, so the length and all later offsets stay the same.
  // `with(9, ...)` changes the major version, which follows the type byte and two integers.
  const auto with = [&](std::size_t offset, std::string_view bytes) {
    std::string s = small;
    return s.replace(offset, bytes.size(), bytes);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // part of the message
    // Cases that leave this out run with the reader's default limits.
    nrbf::Limits limits = {};
  };
  nrbf::Limits tiny;
  // The small message has 83 bytes, so it is over this limit by its size alone.
  tiny.maxBytes = 20;
  nrbf::Limits shortStrings;
  // The names L, C, b, s and a are one byte long and still pass; the value "hi" is the first
  // string that is too long.
  shortStrings.maxStringBytes = 1;
  // Forty objects stand inside one another below the outer class, more than the 32 levels allowed.
  // Their ids run from 10 to 49 so none repeats, and one null closes the innermost, so depth is
  // the only thing wrong.
  std::string deep = Bytes().Header().Library().Class(1, "C", {O("o")});
  for (int i = 0; i < 40; ++i) deep += Bytes().Class(10 + i, "N" + std::to_string(i), {O("o")}).str();
  deep += Bytes().Null().End().str();

  // Counts are tried in two ways: over the limit, and within it but more than the data can hold.
  // 200 members (c8) pass the limit of 256 and 65536 elements just meet theirs, so both must fail
  // on the missing bytes. The two-dimensional array has 65536 * 65536 elements, a product that
  // becomes 0 in 32 bits, so it has to be worked out wider.
  const Case cases[] = {
      {"empty", "", "the data is empty at byte 0"},
      {"not a message", "hello", "not a serialized message"},
      {"other version", with(9, H("02000000")), "version 2.0"},
      {"over the size limit", small, "more than the limit of 20", tiny},
      {"unknown record type", Bytes().Header().U8(42).End(), "unknown record type 42 at byte 17"},
      {"a reference between objects", Bytes().Header().Ref(1).End(), "MemberReference) cannot stand between objects"},
      {"a second header", Bytes().Header().Header().End(), "SerializationHeader) cannot stand"},
      {"no message end", small.substr(0, small.size() - 1), "the message end record is missing"},
      {"root is an array", Bytes().Header(5).Library().Class(1, "C", {P("b", 1)}).U8(0).IntArray(5, {1}).End(),
       "the root object (id 5) is an array, not a class record"},
      {"root is a string", Bytes().Header(3).Library().String(3, "x").End(), "is a string, not a class record"},
      {"root missing", Bytes().Header(9).Library().Class(1, "C", {}).End(), "no object has that id"},
      {"root id 0", Bytes().Header(0).End(), "root id 0"},
      {"reference to a missing id", with(60, H("63")), "points to object id 99"},
      {"duplicate object id", Bytes().Header().Library().Class(1, "C", {}).String(1, "x").End(), "id 1 appears twice"},
      {"object id 0", Bytes().Header().Library().Class(1, "C", {}).String(0, "x").End(), "id 0"},
      {"duplicate library id", Bytes().Header().Library().Library().End(), "library id 2 is defined twice"},
      {"class with an undefined library", Bytes().Header().Class(1, "C", {}, 2).End(), "refers to library id 2"},
      {"ClassWithId before its class", Bytes().Header().ClassWithId(1, 5).End(), "class id 5, which has not"},
      {"negative member count", with(31, H("ffffffff")), "member count of class 'C' is negative"},
      {"member count over the limit", with(31, H("00000100")), "more than the limit of 256"},
      {"member count over the bytes left", with(31, H("c8000000")), "the data ends in the middle"},
      {"duplicate member name", Bytes().Header().Library().Class(1, "C", {P("b", 1), P("b", 1)}).End(),
       "two members named 'b'"},
      {"duplicate long member name, not side by side",
       Bytes()
           .Header()
           .Library()
           .Class(1, "C", {P("levelsStars_Mode1", 1), P("b", 1), P("levelsStars_Mode1", 1)})
           .End(),
       "two members named 'levelsStars_Mode1'"},
      {"unknown binary type", with(41, H("08")), "unknown binary type 8"},
      {"unknown primitive type", with(44, H("04")), "unknown primitive type 4"},
      {"primitive type String", with(44, H("12")), "unknown primitive type 18"},
      {"huge array length", with(69, H("ffffff7f")), "array length is 2147483647, more than"},
      {"array length over the bytes left", with(69, H("00000100")), "the data ends in the middle"},
      {"negative array length", with(69, H("feffffff")), "array length is negative"},
      {"string of 2^31 - 1 bytes", Bytes().Header().U8(12).I32(2).Raw(H("ff ff ff ff 07")).End(),
       "is 2147483647 bytes long, more than the limit"},
      {"string longer than the bytes left", Bytes().Header().U8(12).I32(2).Raw(H("e8 07")).Raw("short").End(),
       "the data ends in the middle of a library name"},
      {"string over a small limit", small, "more than the limit of 1", shortStrings},
      {"length prefix of 6 bytes", Bytes().Header().U8(12).I32(2).Raw(H("80 80 80 80 80 00")).End(),
       "longer than 5 bytes"},
      {"length prefix over 2^31 - 1", Bytes().Header().U8(12).I32(2).Raw(H("80 80 80 80 08")).End(),
       "larger than 2^31 - 1"},
      {"null run past the members", Bytes().Header().Library().Class(1, "C", {S("a"), S("b")}).Nulls256(3).End(),
       "a run of 3 nulls"},
      {"null run over a primitive member",
       Bytes().Header().Library().Class(1, "C", {S("a"), P("i", 8)}).Nulls256(2).End(),
       "covers the primitive member 'i'"},
      {"null run of 0", Bytes().Header().Library().Class(1, "C", {S("a")}).Nulls256(0).End(), "a run of 0 nulls"},
      {"null run past an array", Bytes().Header().Library().Class(1, "C", {}).ObjectArray(3, 2).Nulls(3).End(),
       "past the end"},
      {"header record as a member value", Bytes().Header().Library().Class(1, "C", {S("a")}).U8(0).End(),
       "cannot stand in a member value (member 'a' of class 'C')"},
      {"objects nested too deep", deep, "nested more than 32 levels"},
      {"binary array of rank 0", Bytes().Header().U8(7).I32(3).U8(0).I32(0).End(), "rank 0"},
      {"binary array over the element limit",
       Bytes().Header().U8(7).I32(3).U8(2).I32(2).I32(65536).I32(65536).U8(0).U8(8).End(), "more than 65536 elements"},
      {"truncated member value", small.substr(0, 50), "the data ends in the middle of a member value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = nrbf::Read(c.bytes, c.limits);
    EXPECT_FALSE(read.record);
    // Only a part of the message is looked for, so most cases leave the byte position and the
    // other wording free.
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
  }
}

TEST(NrbfRead, EveryTruncationIsAnError) {
  for (const nrbf::ClassRecord& r : {DefaultRecord(), PeerRecord(0)}) {
    const std::string bytes = nrbf::Write(r);
    // Every proper prefix is tried, from no bytes to all but the last. The last one lacks only the
    // message end record, so a reader that stopped once it had the root would be caught here.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const auto read = nrbf::Read(std::string_view(bytes).substr(0, n));
      ASSERT_FALSE(read.record) << "cut at " << n;
      ASSERT_FALSE(read.error.empty()) << "cut at " << n;
    }
  }
  // 0x3de is 990, the offset of the one-byte value of `autoGetVal`, so the cut falls exactly in
  // front of it. The message must name the member, the bytes needed and left, and the position.
  const auto cut = nrbf::Read(std::string_view(nrbf::Write(DefaultRecord())).substr(0, 0x3de));
  EXPECT_EQ(cut.error,
            "the data ends in the middle of a member value (1 byte needed, 0 bytes left) (member 'autoGetVal' of class "
            "'Prefs_Data') at byte 990");
}

TEST(NrbfRead, GarbageGivesErrorsNotCrashes) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  const std::string valid = nrbf::Write(PeerRecord(0));
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Even rounds are pure noise of 0 to 199 bytes, which mostly tests the first checks of the
    // reader.
    if (round % 2 == 0) {
      bytes.resize(random() % 200);
      for (char& c : bytes) c = static_cast<char>(random());
    } else {
      // A valid file with a few bytes changed reaches deeper into the reader.
      bytes = valid;
      // The three positions can coincide, and a new byte may equal the old one or change only a
      // value, so some of these files remain readable.
      for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    const auto read = nrbf::Read(bytes);
    // Exactly one of the two must hold: a record with no error, or an error with no record. Which
    // one is left open, because a changed file may still be valid.
    EXPECT_NE(read.record.has_value(), !read.error.empty());
  }
}

}  // namespace
