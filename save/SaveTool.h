#pragma once
// `stuntdrive save dump FILE` and `stuntdrive save write JSON FILE`.
//
//   dump FILE         prints the save file's record as one JSON object (save/PrefsJson.h); exit 0,
//                     or the reason on standard error and exit 1.
//   write JSON FILE   writes a save file from such an object; JSON is the object itself (text that
//                     starts with '{'), a path to a file holding it, or '-' for standard input.
//                     Missing fields take the default record's values. Exit 0, or the reason and 1.
// `save --help` prints the usage; wrong usage prints it on standard error and exits 2.
#include <iosfwd>
#include <string>
#include <vector>

// argv[0] is the word "save": call it as RunSaveTool(argc - 1, argv + 1) from main's arguments.
int RunSaveTool(int argc, char** argv);
// The same with the words after "save" and the output streams given.
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
