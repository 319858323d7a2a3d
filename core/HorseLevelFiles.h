#pragma once
// Where the horse mode's levels live: content/levels/Horse/levelNN.json, NN the 0-based level index.
// The menu's horse list and the horse scene both ask here which levels have content.
#include <string>

namespace HorseLevelFiles {

inline constexpr int kLevels = 10;  // the horse list's entries, levels 0 to 9
inline constexpr const char* kFolder = "levels/Horse";

// "levels/Horse/level03.json" (relative to the content folder).
std::string File(int index);
bool HasContent(int index);
// The number of levels with content, counted from level 0 up to the first one missing.
int Count();
// The level to open for a chosen "Level": itself when it has content, else the last level that has
// (0 when none has).
int Playable(int level);

}  // namespace HorseLevelFiles
