/*
 * Converts save files to JSON and back for the command line. Both directions go through an
 * nrbf::ClassRecord and lean on the default record: a dump is normalized against it, while a write
 * starts from it and lets the JSON overwrite fields. Results go to out and reasons to err. Each
 * failing step returns at once, so a write touches its target only after the input has passed
 * every check.
 */
#include "save/SaveTool.h"

#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "save/DefaultRecord.h"
#include "save/PrefsJson.h"
#include "save/PrefsRecord.h"

namespace {
// JSON spells a record out at up to about 12 characters per entry; room for the largest save.
constexpr std::size_t kMaxJsonBytes = 16 * PrefsRecord::kLimits.maxBytes;

constexpr const char* kUsage =
    "usage: stuntdrive save dump FILE\n"
    "       stuntdrive save write JSON FILE   (JSON: an object, a file holding one, or - for stdin)\n";

int Usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

int Dump(const std::string& file, std::ostream& out, std::ostream& err) {
  auto bytes = engine::Files::ReadAll(file, PrefsRecord::kLimits.maxBytes);
  if (!bytes) {
    err << "cannot read " << file << ": " << bytes.error() << "\n";
    return 1;
  }
  // Two stages can refuse the file: Read when the bytes give no record, Normalize when that record
  // cannot be matched to the default one.
  nrbf::ReadResult read = nrbf::Read(*bytes, PrefsRecord::kLimits);
  if (!read.record) {
    err << file << " is not a readable save file: " << read.error << "\n";
    return 1;
  }
  std::string error;
  std::vector<std::string> missing;
  auto record = PrefsRecord::Normalize(*read.record, PrefsRecord::ToRecord(MakeDefaultRecord()), &missing, &error);
  if (!record) {
    err << file << " is not a readable save file: " << error << "\n";
    return 1;
  }
  // Goes to err, not out, so redirected output stays plain JSON.
  for (const std::string& name : missing)
    err << file << " has no member '" << name << "': shown with its initial value\n";
  out << RecordToJson(*record).dump(2) << "\n";
  return 0;
}

int Write(const std::string& source, const std::string& file, std::ostream& out, std::ostream& err) {
  std::string text;
  // Text whose first non-blank character is '{' counts as the object itself, so a file with such a
  // name needs a prefix like ./ to be opened. A blank source leaves npos and is tried as a path.
  const auto start = source.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && source[start] == '{') {
    text = source;
  } else if (source == "-") {
    // Read with the same cap as a file: standard input may be endless (/dev/zero).
    char chunk[65536];
    // A short last read fails yet still delivers bytes, which gcount reveals: 70000 bytes arrive
    // as 65536, then as 4464 with a failed read, and the third pass gets 0 and stops.
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
      text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
      if (text.size() > kMaxJsonBytes) {
        err << "the record on standard input is larger than " << kMaxJsonBytes << " bytes\n";
        return 1;
      }
    }
  } else {
    auto read = engine::Files::ReadAll(source, kMaxJsonBytes);
    if (!read) {
      err << "cannot read " << source << ": " << read.error() << "\n";
      return 1;
    }
    text = std::move(*read);
  }
  // With exceptions off, bad text yields a discarded value instead of a throw.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    err << "the record is not valid JSON\n";
    return 1;
  }
  nrbf::ClassRecord record = PrefsRecord::ToRecord(MakeDefaultRecord());
  std::string error;
  if (!RecordFromJson(json, record, &error)) {
    err << "the record was refused: " << error << "\n";
    return 1;
  }
  const std::string bytes = nrbf::Write(record);
  if (auto written = engine::Files::WriteAtomically(file, bytes); !written) {
    err << "cannot write " << file << ": " << written.error() << "\n";
    return 1;
  }
  out << "wrote " << file << " (" << bytes.size() << " bytes)\n";
  return 0;
}
}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "help")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
  if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2], out, err);
  return Usage(err);
}

// With no word after argv[0], args stays empty and the call ends in the usage text and 2.
int RunSaveTool(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return RunSaveTool(args, std::cout, std::cerr);
}
