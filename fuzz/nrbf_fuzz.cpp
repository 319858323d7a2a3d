// libFuzzer entry for the save codec. Nothing may crash or hang, every refusal has a reason, and a
// record that reads must come back unchanged from a write and a second read.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "save/Nrbf.h"

namespace {

bool SameValue(const nrbf::MemberValue& a, const nrbf::MemberValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  if (const auto* d = std::get_if<engine::DateTime>(&a)) return d->SameAs(std::get<engine::DateTime>(b));
  if (const bool* v = std::get_if<bool>(&a)) return *v == std::get<bool>(b);
  if (const int32_t* v = std::get_if<int32_t>(&a)) return *v == std::get<int32_t>(b);
  if (const auto* v = std::get_if<std::optional<std::string>>(&a)) return *v == std::get<std::optional<std::string>>(b);
  if (const auto* v = std::get_if<std::optional<nrbf::BoolArray>>(&a))
    return *v == std::get<std::optional<nrbf::BoolArray>>(b);
  return std::get<std::optional<nrbf::IntArray>>(a) == std::get<std::optional<nrbf::IntArray>>(b);
}

bool SameRecord(const nrbf::ClassRecord& a, const nrbf::ClassRecord& b) {
  if (a.className != b.className || a.libraryName != b.libraryName || a.members.size() != b.members.size())
    return false;
  for (std::size_t i = 0; i < a.members.size(); ++i) {
    if (a.members[i].name != b.members[i].name || !SameValue(a.members[i].value, b.members[i].value)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const nrbf::ReadResult first = nrbf::Read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (first.record.has_value() == !first.error.empty()) __builtin_trap();
  if (!first.record) return 0;

  // U+FFFD stands in for bad bytes, so a rewritten string can be longer than the one read.
  nrbf::Limits roomy;
  roomy.maxBytes = std::numeric_limits<std::size_t>::max();
  roomy.maxStringBytes = std::numeric_limits<std::size_t>::max();
  const nrbf::ReadResult second = nrbf::Read(nrbf::Write(*first.record), roomy);
  if (!second.record || !SameRecord(*first.record, *second.record)) __builtin_trap();
  return 0;
}
