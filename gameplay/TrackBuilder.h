#pragma once
// Turns a level recipe into the level object: static road boxes, moving platforms, tagged trigger
// volumes (drawn only as markers), scenery with its behaviours, and every object the level run finds
// by name (docs/levels.md lists them).
#include "gameplay/LevelContent.h"
#include "platform/Object.h"

// Builds the level object (or the free-drive map) as a child of `parent` at the origin; returns its root.
engine::GameObject* BuildLevelObject(const LevelRecipe& recipe, engine::Transform* parent);
