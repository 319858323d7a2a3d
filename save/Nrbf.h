#pragma once
// The .NET Remoting Binary Format ([MS-NRBF]) as far as the save file needs it: one message whose
// root is a class record with primitive, string and primitive-array members.
//
// Write lays the bytes out exactly as Mono's BinaryFormatter does for such a record. Read is strict
// about damage (every length is checked against the bytes that remain before anything is allocated)
// and lenient where Mono's reader is: any library id, ids in any order, arrays anywhere in the
// message, references to strings that come later, bytes after the message end, nested objects and
// null runs. It returns what the file holds; matching members by name and checking the class name
// is the caller's job.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/DateTime.h"

namespace nrbf {

using BoolArray = std::vector<bool>;  // a Boolean array: one byte per entry in the file, any non-zero byte is true
using IntArray = std::vector<int32_t>;

// One member value; the alternative decides the member's binary type in the class record:
// bool -> Primitive Boolean, int32_t -> Primitive Int32, float -> Primitive Single,
// engine::DateTime -> Primitive DateTime (raw 8 bytes: ticks | kind << 62),
// std::optional<std::string> -> String (string record; object-null when absent, "" is a string),
// std::optional<BoolArray> / std::optional<IntArray> -> PrimitiveArray Boolean / Int32
// (a member reference to an array record after the class record, or object-null).
using MemberValue = std::variant<bool, int32_t, float, engine::DateTime, std::optional<std::string>,
                                 std::optional<BoolArray>, std::optional<IntArray>>;

struct Member {
  std::string name;
  MemberValue value;
};

// A member of the root whose value has no alternative above, as Read found it.
struct OtherMember {
  std::string name;
  std::string holds;    // what the file holds instead: "UInt32", "Double", "an object", "null", ...
  bool isNull = false;  // a null of a member typed Object (or untyped), which could stand for any absent value
};

struct ClassRecord {
  std::string className;
  std::string libraryName;  // empty for a system class (no library record)
  std::vector<Member> members;
  std::vector<OtherMember> otherMembers = {};  // filled by Read; Write ignores it
};

// The whole message, header to message end: root id 1, library id 2 (written even when the name is
// empty), further ids in member order, arrays after the class record. Throws std::length_error only
// for a string or array of more than 2^31 - 1 entries, which the format cannot hold.
std::string Write(const ClassRecord& record);

struct Limits {
  std::size_t maxBytes = 1 << 20;
  std::size_t maxMembers = 256;  // per class record
  std::size_t maxArrayLength = 1 << 16;
  std::size_t maxStringBytes = 1 << 16;  // any length-prefixed string
};

// Members whose value has no alternative above (an Int64, a Double, a nested object, an object
// array, a null of a member typed Object) are not in `record.members` but in `record.otherMembers`,
// so the caller can refuse one it knows and ignore the rest. Strings with invalid UTF-8 get U+FFFD
// in place of the bad bytes, as .NET does.
struct ReadResult {
  std::optional<ClassRecord> record;
  std::string error;  // set when `record` is empty: what is wrong and at which byte
};

ReadResult Read(std::string_view bytes, const Limits& limits = {});

// What Read finds at the root, handed over member by member instead of collected into a ClassRecord,
// for a caller that takes the values straight into an object of its own. Nothing is handed over
// unless the whole message reads: first Class, then each member in file order, as Member (the
// value is the sink's to move) or Other (what the file holds instead, as OtherMember says). The
// views last until ReadInto returns.
class RootSink {
 public:
  virtual ~RootSink() = default;
  virtual void Class(std::string_view className, std::string_view libraryName) = 0;
  virtual void Member(std::string_view name, MemberValue&& value) = 0;
  virtual void Other(std::string_view name, std::string_view holds, bool isNull) = 0;
};

// Empty when the message reads, else the error Read would give.
std::string ReadInto(std::string_view bytes, RootSink& sink, const Limits& limits = {});

}  // namespace nrbf
