#pragma once
// Small look-ups the level run's behaviours share: the save record's mode and level, a sound manager clip,
// named objects inside the level, and the scenery behaviours (the level content's), found by operation.
#include <string_view>

#include "platform/Object.h"

class Prefs_Data;
class SoundsManager;
namespace engine {
struct AudioClip;
}

namespace RunQueries {

Prefs_Data* Record();  // the save record in use; nullptr without a save store
int Mode();            // the mode value (0 without a record)
int LevelIndex();      // the selected level of the current mode (0 without a record)
// Plays one of the sound manager's clips on its effects output.
void PlaySound(const engine::AudioClip* SoundsManager::*clip);
// A descendant of `root` by name, depth first, inactive ones included.
engine::GameObject* FindDescendant(engine::Transform& root, std::string_view name);
// The first active behaviour offering `operation` (a scenery behaviour of the level content).
engine::Behaviour* SceneryWith(std::string_view operation);

}  // namespace RunQueries
