#pragma once
// Turns a level recipe into the level object: static road boxes, moving platforms, tagged trigger
// volumes (drawn only as markers), scenery with its behaviours, and every object the level run finds
// by name (docs/levels.md lists them).
#include "gameplay/LevelContent.h"
#include "platform/Object.h"

// Builds the level object (or the free-drive map) as a child of `parent` at the origin; returns its root.
engine::GameObject* BuildLevelObject(const LevelRecipe& recipe, engine::Transform* parent);

// Loads a level file and builds it; nullptr, with the file's error on the log, when it is refused
// (the level run then goes back to the menu). What a level source's `build` and `buildFreeMap` call.
engine::GameObject* LoadAndBuildLevel(int mode, int index, engine::Transform* parent);
engine::GameObject* LoadAndBuildFreeMap(engine::Transform* parent);
