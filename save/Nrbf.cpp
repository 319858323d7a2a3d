/*
 * Writes one class record as a .NET binary serialization message and reads such messages back.
 * Write lays out the header, library, class description and member values in a fixed order, then
 * the arrays that the members refer to. For reading, a Parser walks the bytes once, notes every
 * object by id and keeps only the root's member values. References may point forward, so they are
 * resolved after the message end, and only then does the sink receive anything. Errors travel
 * inside as a Failure and leave ReadInto as text with a byte offset.
 */
#include "save/Nrbf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory_resource>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace nrbf {

namespace {

// Record types.
enum : uint8_t {
  // These numbers are the bytes in the file itself, as are those of the two enums below, so they
  // must not be renumbered.
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullMultiple256 = 13,
  kNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Binary types of class members.
enum : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
  kUntyped = 0xff,  // member of a class record without type information
};

// Primitive types.
enum : uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

// Write gives the class record id 1 and the library id 2, so strings and arrays are numbered from
// 3. A file being read may use other ids.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int kMaxDepth = 32;     // nested inline objects; deeper means a hostile file
constexpr int32_t kMaxRank = 32;  // the runtime's own limit for array ranks

// Codes 0 and 4 and those above 16 have no type and give an empty text.
const char* PrimitiveName(uint8_t code) {
  static const char* const names[] = {"",         "Boolean",  "Byte",   "Char",   "",      "Decimal",
                                      "Double",   "Int16",    "Int32",  "Int64",  "SByte", "Single",
                                      "TimeSpan", "DateTime", "UInt16", "UInt32", "UInt64"};
  return code < std::size(names) ? names[code] : "";
}

const char* RecordName(uint8_t type) {
  static const char* const names[] = {"SerializationHeader",
                                      "ClassWithId",
                                      "SystemClassWithMembers",
                                      "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes",
                                      "BinaryObjectString",
                                      "BinaryArray",
                                      "MemberPrimitiveTyped",
                                      "MemberReference",
                                      "ObjectNull",
                                      "MessageEnd",
                                      "BinaryLibrary",
                                      "ObjectNullMultiple256",
                                      "ObjectNullMultiple",
                                      "ArraySinglePrimitive",
                                      "ArraySingleObject",
                                      "ArraySingleString"};
  if (type < std::size(names)) return names[type];
  // Types 21 and 22 are named only to make the error text clearer; ReadObject accepts neither.
  if (type == 21) return "MethodCall";
  if (type == 22) return "MethodReturn";
  return nullptr;
}

std::string Bytes(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Type 9 gives "record type 9 (MemberReference)", and a type without a name, such as 18, gives
// just "record type 18".
std::string DescribeRecord(uint8_t type) {
  const char* name = RecordName(type);
  std::string text = "record type " + std::to_string(type);
  if (name) text += std::string(" (") + name + ")";
  return text;
}

// ---------------------------------------------------------------------------------------------
// Writing

void PutU8(std::string& out, uint8_t v) {
  out.push_back(static_cast<char>(v));
}

void PutU32(std::string& out, uint32_t v) {
  // The lowest byte goes first whatever the machine's own order: 0x01020304 is written as 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutI32(std::string& out, int32_t v) {
  PutU32(out, static_cast<uint32_t>(v));
}

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The length goes first in groups of seven bits, lowest group first, with the top bit set on each
// byte but the last. A text of 300 bytes gets the prefix AC 02: 300 is 2 * 128 + 44, and 44 with
// the top bit set is AC.
void PutString(std::string& out, std::string_view text) {
  if (text.size() > 0x7fffffffu) throw std::length_error("nrbf: string longer than 2^31 - 1 bytes");
  auto n = static_cast<uint32_t>(text.size());
  while (n >= 0x80) {
    PutU8(out, static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  PutU8(out, static_cast<uint8_t>(n));
  out.append(text);
}

// Counts are signed 32-bit in the format, so a larger size throws instead of wrapping to a
// negative number.
int32_t CountOf(std::size_t n) {
  if (n > 0x7fffffffu) throw std::length_error("nrbf: more than 2^31 - 1 entries");
  return static_cast<int32_t>(n);
}

struct TypeInfo {
  uint8_t binaryType;
  int additional;  // primitive type code, or -1 for none
};

// The cases follow the order of the alternatives in MemberValue. The default stands for index 6,
// the Int32 array, so an alternative that is added or moved needs a change here, or it would be
// written under the wrong type.
TypeInfo TypeOf(const MemberValue& value) {
  switch (value.index()) {
    case 0:
      return {kPrimitive, kBoolean};
    case 1:
      return {kPrimitive, kInt32};
    case 2:
      return {kPrimitive, kSingle};
    case 3:
      return {kPrimitive, kDateTime};
    case 4:
      return {kString, -1};
    case 5:
      return {kPrimitiveArray, kBoolean};
    default:
      return {kPrimitiveArray, kInt32};
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

struct Failure {
  // Thrown by Parser::Fail and caught in ReadInto, which joins the reason and the byte offset into
  // one message.
  std::string reason;
  std::size_t offset;
};

// The length of the well-formed UTF-8 sequence at `i` (no overlongs, no surrogates, nothing above
// U+10FFFF), or 0 when the byte there does not start one.
std::size_t SequenceAt(std::string_view in, std::size_t i) {
  const auto b0 = static_cast<uint8_t>(in[i]);
  std::size_t len = 0;
  // The second byte carries the special cases. After E0 a byte below A0 would encode a value that
  // fits two bytes, and after ED a byte above 9F would give a surrogate. After F0 a byte below 90
  // would fit three bytes, and after F4 a byte above 8F would pass U+10FFFF.
  uint8_t lo = 0x80, hi = 0xbf;  // allowed range of the second byte
  if (b0 < 0x80) {
    return 1;
  } else if (b0 >= 0xc2 && b0 <= 0xdf) {
    len = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    len = 3;
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    len = 4;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed, and the loop below can then
  // index without a check.
  if (i + len > in.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(in[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xbf)) return 0;
  }
  return len;
}

// Member names and texts are nearly always ASCII: eight bytes at a time until one has its top bit set.
bool IsUtf8(std::string_view in) {
  // All ASCII, read as whole words (the last one overlapping the one before).
  if (in.size() >= 8) {
    // For 13 bytes the loop reads bytes 0 to 7 and the read after it takes bytes 5 to 12. OR-ing
    // the words keeps any top bit that was set, so one test covers the whole text.
    uint64_t any = 0, word = 0;
    for (std::size_t k = 0; k + 8 <= in.size(); k += 8) {
      std::memcpy(&word, in.data() + k, 8);
      any |= word;
    }
    std::memcpy(&word, in.data() + in.size() - 8, 8);
    if (!((any | word) & 0x8080808080808080u)) return true;
  }
  std::size_t i = 0;
  while (i < in.size()) {
    // A mixed text is scanned again from its start; ASCII stretches are still skipped eight bytes
    // at a time, and only a byte with its top bit set reaches SequenceAt.
    if (i + 8 <= in.size()) {
      uint64_t eight = 0;
      std::memcpy(&eight, in.data() + i, 8);
      if (!(eight & 0x8080808080808080u)) {
        i += 8;
        continue;
      }
    }
    if (static_cast<uint8_t>(in[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = SequenceAt(in, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Copies UTF-8 text, putting U+FFFD in place of every byte that does not start a well-formed sequence.
std::string CleanUtf8(std::string_view in) {
  // Each bad byte becomes three bytes, so the result can be longer than the input: 'a', FF, 'b'
  // turns into five bytes.
  std::string out;
  out.reserve(in.size() + 16);
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t len = SequenceAt(in, i);
    if (len) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out.append("\xef\xbf\xbd");
      ++i;
    }
  }
  return out;
}

// One value met in a member list or an array.
struct Item {
  // Value holds a decoded member, and Null a run of one or more nulls. Ref names an object by id,
  // whether it was referred to or stood inline. Unusable is a primitive whose bytes were passed
  // over, with only its type code kept.
  enum class Tag { Value, Null, Ref, Unusable };
  Tag tag = Tag::Unusable;
  MemberValue value;
  int32_t ref = 0;
  int32_t nullCount = 1;
  uint8_t primitive = 0;  // what an unusable value is

  static Item Of(MemberValue v) { return Item{Tag::Value, std::move(v), 0, 1, 0}; }
  static Item Null(int32_t n) { return Item{Tag::Null, {}, 0, n, 0}; }
  static Item Ref(int32_t id) { return Item{Tag::Ref, {}, id, 1, 0}; }
  static Item Unusable(uint8_t primitive) { return Item{Tag::Unusable, {}, 0, 1, primitive}; }
};

// Names and texts below are views into the data, or into the parse's arena when the data's bytes had
// to be cleaned; both outlive the parser's results.
struct MemberInfo {
  std::string_view name;
  // The default applies to class records without type information; such members are read as
  // records, because only kPrimitive members stand as bare values.
  uint8_t binaryType = kUntyped;
  uint8_t primitive = 0;  // for Primitive and PrimitiveArray members
};

// Kept for the whole parse, since a later ClassWithId record can reuse the description by its id.
struct ClassMeta {
  std::string_view name;
  std::optional<int32_t> library;  // none for a system class
  std::pmr::vector<MemberInfo> members;
};

// OtherArray covers arrays whose elements are read only to get past them; their content is not
// kept.
enum class ObjectKind { Class, String, BoolArray, IntArray, OtherArray };

// `kind` tells which of the fields below is filled: `text` for a String, `bools` or `ints` for the
// two kept array kinds, and none for the rest.
struct Object {
  ObjectKind kind;
  std::string_view text;
  BoolArray bools;
  IntArray ints;
  int uses = 0;  // references from the root's members: the last one takes the arrays, the others copy them
};

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Class:
      return "a class record";
    case ObjectKind::String:
      return "a string";
    default:
      return "an array";
  }
}

// Single use: Run starts at offset 0 and consumes the state once. The Read functions advance
// `pos_` past exactly what they describe, so even values that nobody wants must be read in full to
// find the next record.
class Parser {
 public:
  Parser(std::string_view in, const Limits& limits) : in_(in), limits_(limits) {}

  // Parses the whole message, then hands the root's members to `sink`; throws Failure.
  void Run(RootSink& sink) {
    if (in_.empty()) Fail("the data is empty");
    if (in_.size() > limits_.maxBytes) {
      Fail("the data is " + std::to_string(in_.size()) + " bytes, more than the limit of " +
           std::to_string(limits_.maxBytes));
    }
    ReadHeader();
    for (;;) {
      // Taken before the type byte is read, so that errors point to the start of the record.
      const std::size_t at = pos_;
      const uint8_t type = U8("the next record (the message end record is missing)");
      // Bytes after the message end record are not looked at.
      if (type == kMessageEnd) return Finish(sink);
      if (type == kLibrary) {
        ReadLibrary();
      } else if (!ReadObject(type, 0, at)) {
        Fail(RecordName(type) ? DescribeRecord(type) + " cannot stand between objects"
                              : "unknown " + DescribeRecord(type),
             at);
      }
    }
  }

 private:
  // Names the member being read in error messages.
  class Context {
   public:
    // Stores the addresses of the two views, not copies, so both must outlive the Context. The
    // previous pair is put back at the end, so after an inline object is done the outer member is
    // named again.
    Context(Parser& p, const std::string_view& cls, const std::string_view& member)
        : p_(p), cls_(p.ctxClass_), member_(p.ctxMember_) {
      p.ctxClass_ = &cls;
      p.ctxMember_ = &member;
    }
    ~Context() {
      p_.ctxClass_ = cls_;
      p_.ctxMember_ = member_;
    }
    // A copy would restore the saved names a second time.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

   private:
    Parser& p_;
    const std::string_view* cls_;
    const std::string_view* member_;
  };

  // Without an explicit offset the error points to the current position, which is often already
  // past the offending bytes; callers that want the record's start pass `at`.
  [[noreturn]] void Fail(std::string reason, std::optional<std::size_t> at = std::nullopt) const {
    if (ctxMember_) reason += " (member '" + std::string(*ctxMember_) + "' of class '" + std::string(*ctxClass_) + "')";
    throw Failure{std::move(reason), at.value_or(pos_)};
  }

  std::size_t Remaining() const { return in_.size() - pos_; }

  // Compares with what is left instead of adding `n` to `pos_`, so a huge length cannot overflow
  // the sum.
  void Need(std::size_t n, const char* what) {
    if (Remaining() < n) [[unlikely]]
      Short(n, what);
  }

  // Kept out of line so that building the text does not weigh on each small read that goes through
  // Need.
  [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void Short(std::size_t n, const char* what) const {
    Fail(std::string("the data ends in the middle of ") + what + " (" + Bytes(n) + " needed, " + Bytes(Remaining()) +
         " left)");
  }

  uint8_t U8(const char* what) {
    Need(1, what);
    return static_cast<uint8_t>(in_[pos_++]);
  }

  // Puts the value together byte by byte, so neither the machine's byte order nor the alignment of
  // the data matters.
  uint64_t Little(int bytes, const char* what) {
    Need(static_cast<std::size_t>(bytes), what);
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return v;
  }

  int32_t I32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Little(4, what))); }

  void Skip(std::size_t n, const char* what) {
    Need(n, what);
    pos_ += n;
  }

  // A count (member count, array length) that must be usable before anything is allocated; it has
  // just been read as an Int32.
  // `ofClass` names the class the count belongs to, if any; the text is made only on failure.
  std::size_t Count(int32_t n, std::size_t limit, const char* what, std::string_view ofClass = {}) {
    // The error offsets below use pos_ - 4, which is the count itself only while this is called
    // straight after I32.
    if (n >= 0 && static_cast<std::size_t>(n) <= limit) return static_cast<std::size_t>(n);
    std::string name = what;
    if (!ofClass.empty()) name += " of class '" + std::string(ofClass) + "'";
    if (n < 0) Fail(name + " is negative (" + std::to_string(n) + ")", pos_ - 4);
    Fail(name + " is " + std::to_string(n) + ", more than the limit of " + std::to_string(limit), pos_ - 4);
  }

  std::size_t LengthPrefix(const char* what) {
    // Nearly every name and text is shorter than 128 bytes: one byte.
    if (pos_ < in_.size() && static_cast<uint8_t>(in_[pos_]) < 0x80) return static_cast<uint8_t>(in_[pos_++]);
    // Undoes the prefix of PutString: AC 02 gives 44 from the first byte plus 2 << 7, which is
    // 300.
    const std::size_t at = pos_;
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = U8(what);
      // The first four bytes supply 28 bits, so the fifth may add just bits 28 to 30. Its value
      // can be 7 at most, and it may not announce a sixth byte.
      if (i == 4 && (b & 0x80)) Fail(std::string("the length prefix of ") + what + " is longer than 5 bytes", at);
      if (i == 4 && b > 0x07) Fail(std::string("the length prefix of ") + what + " is larger than 2^31 - 1", at);
      value |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    return value;
  }

  std::string_view Text(const char* what) {
    const std::size_t at = pos_;
    const std::size_t n = LengthPrefix(what);
    // Checked before Need, so an oversized length is reported as such, at its prefix, even if the
    // data ends earlier too.
    if (n > limits_.maxStringBytes) {
      Fail(std::string(what) + " is " + std::to_string(n) + " bytes long, more than the limit of " +
               std::to_string(limits_.maxStringBytes),
           at);
    }
    Need(n, what);
    std::string_view text = in_.substr(pos_, n);
    pos_ += n;
    // Well-formed text is returned as a view into the input without a copy. A repaired text lives
    // in a local string, so it is copied into the arena to stay valid until the parser is gone.
    if (IsUtf8(text)) return text;
    const std::string clean = CleanUtf8(text);
    char* kept = static_cast<char*>(arena_.allocate(clean.size(), 1));
    std::memcpy(kept, clean.data(), clean.size());
    return {kept, clean.size()};
  }

  uint8_t PrimitiveCode(const char* what) {
    const uint8_t code = U8(what);
    // Code 4 is a gap between Char and Decimal; refusing it here means that FixedSize and
    // Primitive do not meet it.
    if (code < kBoolean || code > kUInt64 || code == 4) [[unlikely]]
      Fail("unknown primitive type " + std::to_string(code) + " in " + what, pos_ - 1);
    return code;
  }

  // One UTF-8 encoded Char: the lead byte gives the length.
  void SkipChar(const char* what) {
    const std::size_t at = pos_;
    const uint8_t lead = U8(what);
    // A byte from 80 to BF can only continue a Char, and F8 or above starts none. A lead byte of
    // E2 means that two more bytes follow.
    if (lead >= 0x80 && (lead < 0xc0 || lead >= 0xf8)) Fail(std::string("a Char in ") + what + " is not UTF-8", at);
    Skip(lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3, what);
  }

  // A result of 0 means that the size depends on the data, so Char and Decimal have to be read one
  // by one.
  static std::size_t FixedSize(uint8_t code) {
    switch (code) {
      case kBoolean:
      case kByte:
      case kSByte:
        return 1;
      case kInt16:
      case kUInt16:
        return 2;
      case kInt32:
      case kUInt32:
      case kSingle:
        return 4;
      case kChar:
      case kDecimal:
        return 0;  // variable
      default:
        return 8;  // Double, Int64, UInt64, TimeSpan, DateTime
    }
  }

  // Four types are turned into values. The others are passed over by their size and come back as
  // Unusable, which leaves `pos_` at the next value all the same.
  Item Primitive(uint8_t code, const char* what) {
    switch (code) {
      case kBoolean:
        // Any byte other than 0 counts as true.
        return Item::Of(U8(what) != 0);
      case kInt32:
        return Item::Of(I32(what));
      case kSingle:
        return Item::Of(std::bit_cast<float>(static_cast<uint32_t>(Little(4, what))));
      case kDateTime:
        return Item::Of(engine::DateTime::FromBinary(Little(8, what)));
      case kChar:
        SkipChar(what);
        break;
      case kDecimal:
        // A Decimal is stored as text with a length prefix, so reading the text is enough to get
        // past it.
        Text(what);
        break;
      default:
        Skip(FixedSize(code), what);
        break;
    }
    return Item::Unusable(code);
  }

  void ReadHeader() {
    const uint8_t type = U8("the header");
    // The first byte tells foreign data apart early, before its bytes are taken for ids and
    // lengths.
    if (type != kHeader) {
      Fail("this is not a serialized message: it starts with byte " + std::to_string(type) +
               ", not with the header record",
           0);
    }
    rootId_ = I32("the header");
    I32("the header");  // header id, only used by remoting
    const int32_t major = I32("the header");
    const int32_t minor = I32("the header");
    if (major != 1 || minor != 0) {
      Fail("unknown format version " + std::to_string(major) + "." + std::to_string(minor) + " (expected 1.0)", 0);
    }
    if (rootId_ == 0) Fail("the header names no root object (root id 0)", 0);
  }

  void ReadLibrary() {
    // The type byte has already been read by the caller, so the record starts one byte back.
    const std::size_t at = pos_ - 1;
    const int32_t id = I32("a library record");
    const std::string_view name = Text("a library name");
    if (!libraries_.emplace(id, name).second) {
      Fail("library id " + std::to_string(id) + " is defined twice", at);
    }
  }

  // Ids are unique over the whole message: emplace leaves an existing entry alone and reports it,
  // so a second object cannot replace the first.
  void Register(int32_t id, Object object, std::size_t at) {
    if (id == 0) Fail("an object has id 0", at);
    if (!objects_.emplace(id, std::move(object)).second) Fail("object id " + std::to_string(id) + " appears twice", at);
  }

  // Reads a record that defines an object, whose type byte has just been read. Returns the
  // object's id, or nothing when `type` is not such a record (and nothing was read).
  std::optional<int32_t> ReadObject(uint8_t type, int depth, std::size_t at) {
    switch (type) {
      case kClassWithId:
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        break;
      case kObjectString: {
        const int32_t id = I32("a string record");
        // A string holds no other object, so it returns before the depth test below.
        Register(id, Object{ObjectKind::String, Text("a string record"), {}, {}}, at);
        return id;
      }
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        break;
      default:
        // Nothing has been read beyond the type byte, so the caller can word the error for the
        // place where the record stood.
        return std::nullopt;
    }
    // ReadValue passes depth + 1 for each inline object and Run starts at 0. The limit bounds the
    // recursion through ReadClass, ReadMembers and ReadValue, and so the use of the stack.
    if (depth > kMaxDepth) Fail("objects are nested more than " + std::to_string(kMaxDepth) + " levels deep", at);
    if (type == kArraySinglePrimitive) return ReadPrimitiveArray(at);
    if (type == kArraySingleObject || type == kArraySingleString) return ReadObjectArray(depth, at);
    if (type == kBinaryArray) return ReadBinaryArray(depth, at);
    return ReadClass(type, depth, at);
  }

  int32_t ReadClass(uint8_t type, int depth, std::size_t at) {
    const int32_t id = I32("a class record");
    const ClassMeta* meta = nullptr;
    // ClassWithId carries no names or types. It points to an earlier record whose description is
    // used again, so a list of equal objects describes its class just once.
    if (type == kClassWithId) {
      const int32_t metaId = I32("a ClassWithId record");
      const auto found = metas_.find(metaId);
      if (found == metas_.end()) {
        Fail("a ClassWithId record refers to class id " + std::to_string(metaId) +
                 ", which has not been described before it",
             at);
      }
      meta = &found->second;
    } else {
      meta = &ReadClassInfo(type, id, at);
    }
    // Registered before its members are read, so an inline object inside it that reuses the id is
    // refused.
    Register(id, Object{ObjectKind::Class, {}, {}, {}}, at);
    ReadMembers(id, *meta, depth);
    return id;
  }

  const ClassMeta& ReadClassInfo(uint8_t type, int32_t id, std::size_t at) {
    ClassMeta meta{Text("a class name"), std::nullopt, std::pmr::vector<MemberInfo>(&arena_)};
    const std::size_t count = Count(I32("a member count"), limits_.maxMembers, "the member count", meta.name);
    // Comparing with the bytes left before resizing keeps a small file with a large count from
    // causing a large allocation.
    Need(count, "the member names");  // every name takes at least its prefix byte
    meta.members.resize(count);
    for (MemberInfo& m : meta.members) m.name = Text("a member name");
    // Run before the types are read; a sink that is handed members by name thus meets each name
    // once.
    RefuseTwins(meta, at);
    if (type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes) {
      Need(count, "the member types");
      for (std::size_t i = 0; i < count; ++i) {
        MemberInfo& m = meta.members[i];
        // The type bytes of all members come first, then the extra information of just those
        // members that need it. For an Int32, a String and a Boolean member the bytes are 0 1 0,
        // followed by 8 1.
        m.binaryType = static_cast<uint8_t>(in_[pos_ + i]);
        if (m.binaryType > kPrimitiveArray) {
          Fail("member '" + std::string(m.name) + "' has unknown binary type " + std::to_string(m.binaryType),
               pos_ + i);
        }
      }
      pos_ += count;
      for (MemberInfo& m : meta.members) {
        switch (m.binaryType) {
          case kPrimitive:
          case kPrimitiveArray:
            m.primitive = PrimitiveCode("the member type information");
            break;
          case kSystemClass:
            // The class name is of no use here, but it has to be read for the next member's
            // information to be found.
            Text("a member class name");
            break;
          case kClass:
            Text("a member class name");
            I32("the member type information");
            break;
          default:
            break;
        }
      }
    }
    // System class records carry no library id, so `library` stays empty for them and the sink
    // gets an empty library name.
    if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
      const std::size_t libAt = pos_;
      const int32_t library = I32("the library id of a class record");
      if (!libraries_.count(library)) {
        Fail("class '" + std::string(meta.name) + "' refers to library id " + std::to_string(library) +
                 ", which is not defined before it",
             libAt);
      }
      meta.library = library;
    }
    // The returned reference stays valid while nested classes add entries, because an
    // unordered_map does not move its elements when it grows. ReadMembers and rootMeta_ depend on
    // that.
    const auto [it, fresh] = metas_.emplace(id, std::move(meta));
    if (!fresh) Fail("object id " + std::to_string(id) + " appears twice", at);
    return it->second;
  }

  // A cheap 64-bit digest of a name: its length and its first and last eight bytes. Equal names have
  // equal digests; names that only differ in the middle meet in the exact comparison after.
  static uint64_t Digest(std::string_view name) {
    const std::size_t n = name.size();
    uint64_t first = 0, last = 0;
    // For a name of 8 to 15 bytes the two halves overlap, which does no harm. A shorter name goes
    // entirely into `first`, and `last` stays 0.
    if (n >= 8) {
      std::memcpy(&first, name.data(), 8);
      std::memcpy(&last, name.data() + n - 8, 8);
    } else {
      for (std::size_t k = 0; k < n; ++k) first |= static_cast<uint64_t>(static_cast<uint8_t>(name[k])) << (8 * k);
    }
    uint64_t h = (first * 0x9e3779b97f4a7c15u) ^ (last * 0xff51afd7ed558ccdu) ^ n;
    return h ^ (h >> 31);
  }

  // Two members of one name: sorted digests find them without a set of names; only when two digests
  // meet are the names compared, and the first pair in member order is named, as a reader going down
  // the list would meet it.
  void RefuseTwins(const ClassMeta& meta, std::size_t at) {
    std::pmr::vector<uint64_t> sorted(&arena_);
    sorted.reserve(meta.members.size());
    for (const MemberInfo& m : meta.members) sorted.push_back(Digest(m.name));
    std::sort(sorted.begin(), sorted.end());
    // Equal digests end up side by side after sorting, so a list without any, the usual case, ends
    // here without comparing names.
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return;
    // Reaching the end of these loops means that two different names shared a digest, and the
    // class is accepted.
    for (std::size_t i = 0; i < meta.members.size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        if (meta.members[k].name == meta.members[i].name)
          Fail("class '" + std::string(meta.name) + "' has two members named '" + std::string(meta.members[i].name) +
                   "'",
               at);
  }

  void ReadMembers(int32_t id, const ClassMeta& meta, int depth) {
    // Only the root's values are kept. Those of other objects are read to move on and to check
    // their structure, then dropped.
    const bool keep = id == rootId_;
    std::pmr::vector<Item> items(&arena_);
    if (keep) items.reserve(meta.members.size());
    const std::size_t n = meta.members.size();
    for (std::size_t i = 0; i < n;) {
      const MemberInfo& m = meta.members[i];
      // Rebuilt for each member, so an error anywhere inside its value names this member or one
      // nested in it.
      const Context context(*this, meta.name, m.name);
      const std::size_t at = pos_;
      // A primitive member with type information stands as a bare value, without a record type
      // byte in front; the other members start with one.
      Item item =
          m.binaryType == kPrimitive ? Primitive(m.primitive, "a member value") : ReadValue(depth, "a member value");
      // One null record can stand for several members. With five members and i at 2, a run of 3
      // covers members 2, 3 and 4 and ends the loop, while a run of 4 is refused.
      const std::size_t run = item.tag == Item::Tag::Null ? static_cast<std::size_t>(item.nullCount) : 1;
      if (run > n - i) Fail("a run of " + std::to_string(run) + " nulls is longer than the members left", at);
      // Starts at 1, because member i itself came through ReadValue and so is not declared
      // primitive.
      for (std::size_t k = 1; k < run; ++k) {
        if (meta.members[i + k].binaryType == kPrimitive) {
          Fail("a run of nulls covers the primitive member '" + std::string(meta.members[i + k].name) + "'", at);
        }
      }
      if (keep) {
        items.push_back(std::move(item));
        // Spreads the run into one item per member, so that rootItems_[i] belongs to members[i] as
        // Finish expects.
        for (std::size_t k = 1; k < run; ++k) items.push_back(Item::Null(1));
      }
      i += run;
    }
    if (keep) {
      rootItems_ = std::move(items);
      // Points into metas_, which is not changed after the message end.
      rootMeta_ = &meta;
    }
  }

  // A member value or array element written as a record.
  Item ReadValue(int depth, const char* what) {
    for (;;) {
      const std::size_t at = pos_;
      const uint8_t type = U8(what);
      switch (type) {
        case kLibrary:
          ReadLibrary();
          continue;  // may precede an inline class record
        case kObjectNull:
          return Item::Null(1);
        case kNullMultiple256: {
          const uint8_t n = U8(what);
          // A run must cover at least one place, or the loops in ReadMembers and ReadElements
          // would not advance.
          if (n == 0) Fail("a run of 0 nulls", at);
          return Item::Null(n);
        }
        case kNullMultiple: {
          const int32_t n = I32(what);
          if (n < 1) Fail("a run of " + std::to_string(n) + " nulls", at);
          return Item::Null(n);
        }
        case kMemberReference: {
          const int32_t id = I32(what);
          // The target may come later in the data, as the arrays that Write puts after the class
          // record do, so its existence is checked in Finish. The offset is kept for that error.
          references_.emplace_back(id, at);
          return Item::Ref(id);
        }
        case kMemberPrimitiveTyped:
          return Primitive(PrimitiveCode(what), what);
        default:
          // An inline object is registered under its id and then treated like a reference to it,
          // so Resolve needs just one path for both.
          if (const auto id = ReadObject(type, depth + 1, at)) return Item::Ref(*id);
          Fail(RecordName(type) ? DescribeRecord(type) + " cannot stand in " + what : "unknown " + DescribeRecord(type),
               at);
      }
    }
  }

  // Elements of an array written as records; runs of nulls count as that many elements.
  void ReadElements(std::size_t length, int depth) {
    // Elements are counted, not stored. An array of 10 can be two strings and one record for 8
    // nulls; a run of 9 there would give 11 and is refused.
    for (std::size_t done = 0; done < length;) {
      const std::size_t at = pos_;
      const Item item = ReadValue(depth, "an array element");
      done += item.tag == Item::Tag::Null ? static_cast<std::size_t>(item.nullCount) : 1;
      if (done > length) Fail("a run of nulls goes past the end of its array", at);
    }
  }

  Object PrimitiveElements(uint8_t code, std::size_t length) {
    const char* what = "the elements of an array";
    Object object{ObjectKind::OtherArray, {}, {}, {}};
    // Tested before the resize below, so memory is set aside only for elements that the data
    // really holds. Char and Decimal give size 0 and are checked one at a time as they are read.
    if (const std::size_t size = FixedSize(code)) Need(length * size, what);
    if (code == kBoolean) {
      object.kind = ObjectKind::BoolArray;
      object.bools.resize(length);
      const char* bytes = in_.data() + pos_;
      for (std::size_t i = 0; i < length; ++i) object.bools[i] = bytes[i] != 0;
      pos_ += length;
    } else if (code == kInt32) {
      object.kind = ObjectKind::IntArray;
      object.ints.resize(length);
      // The file's layout equals that of memory on a little-endian machine, so the block is copied
      // whole; other machines assemble each number.
      if constexpr (std::endian::native == std::endian::little) {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // 0 bytes.
        if (length) std::memcpy(object.ints.data(), in_.data() + pos_, length * 4);
        pos_ += length * 4;
      } else {
        for (int32_t& v : object.ints) v = I32(what);
      }
    } else if (code == kChar || code == kDecimal) {
      // Their sizes vary, so the end of the array can be found only by reading each element.
      for (std::size_t i = 0; i < length; ++i) Primitive(code, what);
    } else {
      pos_ += length * FixedSize(code);
    }
    return object;
  }

  int32_t ReadPrimitiveArray(std::size_t at) {
    const int32_t id = I32("an array record");
    const std::size_t length = Count(I32("an array record"), limits_.maxArrayLength, "an array length");
    const uint8_t code = PrimitiveCode("an array record");
    Register(id, PrimitiveElements(code, length), at);
    return id;
  }

  int32_t ReadObjectArray(int depth, std::size_t at) {
    const int32_t id = I32("an array record");
    const std::size_t length = Count(I32("an array record"), limits_.maxArrayLength, "an array length");
    Register(id, Object{ObjectKind::OtherArray, {}, {}, {}}, at);
    ReadElements(length, depth);
    return id;
  }

  int32_t ReadBinaryArray(int depth, std::size_t at) {
    const char* what = "a BinaryArray record";
    const int32_t id = I32(what);
    const uint8_t shape = U8(what);  // 0 single, 1 jagged, 2 rectangular, 3-5 the same with lower bounds
    if (shape > 5) Fail("a BinaryArray has unknown array type " + std::to_string(shape), at);
    const int32_t rank = I32(what);
    if (rank < 1 || rank > kMaxRank) Fail("a BinaryArray has rank " + std::to_string(rank), at);
    std::size_t total = 1;
    // The limit is tested after each factor, so the product never grows far: 2 by 3 gives 6. Once
    // a length is 0 the total stays 0, but the remaining lengths are still read because their
    // bytes are there.
    for (int32_t r = 0; r < rank; ++r) {
      const std::size_t length = Count(I32(what), limits_.maxArrayLength, "an array length");
      total = length == 0 || total == 0 ? 0 : total * length;
      if (total > limits_.maxArrayLength) {
        Fail("a BinaryArray has more than " + std::to_string(limits_.maxArrayLength) + " elements", at);
      }
    }
    bool zeroBased = true;
    if (shape >= 3) {
      // I32 stands on the left of && on purpose: after a first non-zero bound the others must
      // still be read, or the element type would be looked for in the wrong place.
      for (int32_t r = 0; r < rank; ++r) zeroBased = I32(what) == 0 && zeroBased;
    }
    const std::size_t typeAt = pos_;
    const uint8_t elementType = U8(what);
    uint8_t code = 0;
    switch (elementType) {
      case kPrimitive:
      case kPrimitiveArray:
        // An element that is itself a primitive array also carries a type code. It is read here to
        // get past it, while the elements follow as records.
        code = PrimitiveCode(what);
        break;
      case kSystemClass:
        Text(what);
        break;
      case kClass:
        Text(what);
        I32(what);
        break;
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray:
        break;
      default:
        Fail("a BinaryArray has unknown element type " + std::to_string(elementType), typeAt);
    }
    if (elementType == kPrimitive) {
      // Read in full whatever the shape, since that moves `pos_` past the data; the line below may
      // then throw the values away.
      Object object = PrimitiveElements(code, total);
      // Only a plain one-dimensional array is the same thing as an array record.
      if (rank != 1 || (shape != 0 && shape != 3) || !zeroBased) object = Object{ObjectKind::OtherArray, {}, {}, {}};
      Register(id, std::move(object), at);
    } else {
      Register(id, Object{ObjectKind::OtherArray, {}, {}, {}}, at);
      ReadElements(total, depth);
    }
    return id;
  }

  // Checks first, delivery after: no Fail comes after the first call on the sink, so malformed
  // data hands it nothing.
  void Finish(RootSink& sink) {
    for (const auto& [id, at] : references_) {
      if (!objects_.count(id)) {
        Fail("a member reference points to object id " + std::to_string(id) + ", which is not in the data", at);
      }
    }
    const auto root = objects_.find(rootId_);
    if (root == objects_.end()) {
      Fail("the header names object id " + std::to_string(rootId_) + " as the root, but no object has that id", 0);
    }
    if (root->second.kind != ObjectKind::Class) {
      Fail("the root object (id " + std::to_string(rootId_) + ") is " + KindName(root->second.kind) +
               ", not a class record",
           0);
    }
    // The uses are counted over the whole root before any member is resolved; otherwise Resolve
    // could not tell which reference is the last.
    for (const Item& item : rootItems_)
      if (item.tag == Item::Tag::Ref) ++objects_.at(item.ref).uses;
    sink.Class(rootMeta_->name, rootMeta_->library ? libraries_.at(*rootMeta_->library) : std::string_view());
    for (std::size_t i = 0; i < rootItems_.size(); ++i) {
      const MemberInfo& m = rootMeta_->members[i];
      if (rootItems_[i].tag == Item::Tag::Value) {
        // Members reach the sink in the order of the class description, each through exactly one
        // of Member or Other.
        sink.Member(m.name, std::move(rootItems_[i].value));
      } else if (auto value = Resolve(rootItems_[i], m)) {
        sink.Member(m.name, std::move(*value));
      } else {
        const OtherMember other = Describe(rootItems_[i]);
        sink.Other(m.name, other.holds, other.isNull);
      }
    }
  }

  // What a member that Resolve cannot give holds instead.
  OtherMember Describe(const Item& item) const {
    // Called only after Resolve gave nothing, so a Ref here is a class or an array that was not
    // kept; strings, Boolean arrays and Int32 arrays have been resolved already.
    switch (item.tag) {
      case Item::Tag::Null:
        return {{}, "null", true};
      case Item::Tag::Ref:
        return {{}, objects_.at(item.ref).kind == ObjectKind::Class ? "an object" : "an array of another type"};
      default:
        return {{}, PrimitiveName(item.primitive)};
    }
  }

  // The arrays go to the last member that refers to them; the ones before get copies.
  std::optional<MemberValue> Resolve(Item& item, const MemberInfo& m) {
    switch (item.tag) {
      case Item::Tag::Value:
        return std::move(item.value);
      case Item::Tag::Null:
        // A null record has no type of its own, so the declared type decides which empty optional
        // is returned. A null in a member without type information matches none of the three and
        // goes to the sink's Other.
        if (m.binaryType == kString) return std::optional<std::string>();
        if (m.binaryType == kPrimitiveArray && m.primitive == kBoolean) return std::optional<BoolArray>();
        if (m.binaryType == kPrimitiveArray && m.primitive == kInt32) return std::optional<IntArray>();
        return std::nullopt;
      case Item::Tag::Ref: {
        // The object's own type counts, whatever the member claims to hold.
        Object& object = objects_.at(item.ref);
        // Counts down what Finish counted up, so each Ref item may be resolved once only. An array
        // with three uses is copied at 2 and 1 left and moved at 0.
        const bool move = --object.uses == 0;
        switch (object.kind) {
          case ObjectKind::String:
            return std::optional<std::string>(object.text);
          case ObjectKind::BoolArray:
            return std::optional<BoolArray>(move ? std::move(object.bools) : object.bools);
          case ObjectKind::IntArray:
            return std::optional<IntArray>(move ? std::move(object.ints) : object.ints);
          default:
            return std::nullopt;
        }
      }
      case Item::Tag::Unusable:
        break;
    }
    return std::nullopt;
  }

  template <class K, class V>
  using Map = std::pmr::unordered_map<K, V>;

  std::string_view in_;
  // A reference, so the caller's limits must live as long as the parser.
  const Limits& limits_;
  // One arena for everything the parse keeps: a save file's whole parse fits the first block.
  std::array<std::byte, 8192> firstBlock_;
  // Declared after the block it uses and before the containers that allocate from it, so that it
  // is built before them and destroyed after them. It hands out further blocks when the first is
  // full and releases nothing until the parser ends.
  std::pmr::monotonic_buffer_resource arena_{firstBlock_.data(), firstBlock_.size()};
  std::size_t pos_ = 0;
  int32_t rootId_ = 0;
  // Null while no member is being read, which makes Fail leave the names out.
  const std::string_view* ctxClass_ = nullptr;
  const std::string_view* ctxMember_ = nullptr;
  Map<int32_t, std::string_view> libraries_{&arena_};
  Map<int32_t, ClassMeta> metas_{&arena_};  // class descriptions by the id of the record that gave them
  Map<int32_t, Object> objects_{&arena_};
  std::pmr::vector<std::pair<int32_t, std::size_t>> references_{&arena_};  // id, offset of the reference
  std::pmr::vector<Item> rootItems_{&arena_};
  const ClassMeta* rootMeta_ = nullptr;
};

}  // namespace

// Produces the same bytes for equal records, as ids and order depend only on the member list.
// Texts or lists too long for the format throw std::length_error.
std::string Write(const ClassRecord& record) {
  std::string out;
  out.reserve(1024 + 32 * record.members.size());

  PutU8(out, kHeader);
  PutI32(out, kRootId);
  PutI32(out, -1);  // header id
  PutI32(out, 1);   // version 1.0
  PutI32(out, 0);

  PutU8(out, kLibrary);
  PutI32(out, kLibraryId);
  PutString(out, record.libraryName);

  PutU8(out, kClassWithMembersAndTypes);
  PutI32(out, kRootId);
  PutString(out, record.className);
  PutI32(out, CountOf(record.members.size()));
  // Names, type bytes and extra type codes go out in three separate passes, because the reader
  // expects each group complete before the next.
  for (const Member& m : record.members) PutString(out, m.name);
  for (const Member& m : record.members) PutU8(out, TypeOf(m.value).binaryType);
  for (const Member& m : record.members) {
    const int additional = TypeOf(m.value).additional;
    if (additional >= 0) PutU8(out, static_cast<uint8_t>(additional));
  }
  // Ends the class description and names the library written above; the member values start
  // directly after it.
  PutI32(out, kLibraryId);

  // Ids go to objects in member order as they are met; arrays follow the class record.
  int32_t nextId = kLibraryId + 1;
  // Holds pointers into `record`, which stays unchanged until the arrays are written below.
  std::vector<std::pair<int32_t, const MemberValue*>> arrays;
  for (const Member& m : record.members) {
    const MemberValue& v = m.value;
    if (const bool* b = std::get_if<bool>(&v)) {
      PutU8(out, *b ? 1 : 0);
    } else if (const int32_t* i = std::get_if<int32_t>(&v)) {
      PutI32(out, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
      PutU32(out, std::bit_cast<uint32_t>(*f));
    } else if (const engine::DateTime* d = std::get_if<engine::DateTime>(&v)) {
      PutU64(out, d->ToBinary());
    } else if (const auto* s = std::get_if<std::optional<std::string>>(&v)) {
      if (!*s) {
        // A null string or array takes no id, so the numbering goes on with the next object that
        // is present.
        PutU8(out, kObjectNull);
      } else {
        PutU8(out, kObjectString);
        // Strings stand inline and take their id here, while an array leaves just a reference. For
        // a string, a Boolean array, a null array and an Int32 array the ids are 3, 4, none and 5.
        PutI32(out, nextId++);
        PutString(out, **s);
      }
    } else {
      // Only indices 5 and 6 are left at this point, the two optional arrays.
      const bool present = v.index() == 5 ? std::get<5>(v).has_value() : std::get<6>(v).has_value();
      if (!present) {
        PutU8(out, kObjectNull);
      } else {
        PutU8(out, kMemberReference);
        PutI32(out, nextId);
        arrays.emplace_back(nextId++, &v);
      }
    }
  }

  // Runs in the order in which the ids were given out, and contains only arrays that are present,
  // so the optionals can be dereferenced.
  for (const auto& [id, v] : arrays) {
    PutU8(out, kArraySinglePrimitive);
    PutI32(out, id);
    if (const auto* bools = std::get_if<std::optional<BoolArray>>(v)) {
      PutI32(out, CountOf((*bools)->size()));
      PutU8(out, kBoolean);
      for (const bool b : **bools) PutU8(out, b ? 1 : 0);
    } else {
      const IntArray& ints = *std::get<std::optional<IntArray>>(*v);
      PutI32(out, CountOf(ints.size()));
      PutU8(out, kInt32);
      for (const int32_t i : ints) PutI32(out, i);
    }
  }

  PutU8(out, kMessageEnd);
  return out;
}

// An empty result means success. Views handed to the sink may point into the parser's arena, which
// is gone on return, so a sink must copy what it wants to keep. Exceptions other than Failure and
// std::bad_alloc, such as one thrown by the sink, pass through to the caller.
std::string ReadInto(std::string_view bytes, RootSink& sink, const Limits& limits) {
  try {
    Parser parser(bytes, limits);
    parser.Run(sink);
    return {};
  } catch (const Failure& failure) {
    return failure.reason + " at byte " + std::to_string(failure.offset);
  } catch (const std::bad_alloc&) {
    return "not enough memory to read the data";
  }
}

ReadResult Read(std::string_view bytes, const Limits& limits) {
  // Collects what the sink is handed into a ClassRecord.
  struct Collect : RootSink {
    ClassRecord record;
    void Class(std::string_view className, std::string_view libraryName) override {
      // Copied into strings, since the record outlives the parser and perhaps the input as well.
      record.className = className;
      record.libraryName = libraryName;
    }
    void Member(std::string_view name, MemberValue&& value) override {
      record.members.push_back({std::string(name), std::move(value)});
    }
    void Other(std::string_view name, std::string_view holds, bool isNull) override {
      record.otherMembers.push_back({std::string(name), std::string(holds), isNull});
    }
  } collect;
  std::string error = ReadInto(bytes, collect, limits);
  // Running out of memory can stop the parse after some members were delivered; the partly filled
  // record is dropped, so the caller gets either a whole record or an error.
  if (!error.empty()) return ReadResult{std::nullopt, std::move(error)};
  return ReadResult{std::move(collect.record), {}};
}

}  // namespace nrbf
