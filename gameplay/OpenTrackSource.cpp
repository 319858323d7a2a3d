/*
 * Hands TrackSource two callbacks: one reads only a track's path, the other also builds its
 * objects under the given parent. Both read the content file through ReadOpen and pass a read
 * error straight back, so nothing is built from a file that could not be read.
 */
#include "gameplay/OpenTrackSource.h"

#include "core/TrackSource.h"
#include "gameplay/LevelContent.h"
#include "gameplay/TrackBuilder.h"

namespace {

std::vector<TrackPathPoint> PathOf(const LevelRecipe& recipe) {
  std::vector<TrackPathPoint> path;
  // Keeps the order of the racing line; an empty line gives an empty path, not an error.
  for (const RacingLinePoint& p : recipe.racingLine) path.push_back({p.position, p.targetSpeed});
  return path;
}

// An open track reads as the free-drive map does: no stop line, no timer of its own.
engine::Result<LevelRecipe, engine::ContentError> ReadOpen(const engine::ContentFile& file) {
  return LevelContent::ReadRecipe(file, true);
}

}  // namespace

void RegisterOpenTrackSource() {
  TrackSource::Set({
      [](const engine::ContentFile& file) -> engine::Result<std::vector<TrackPathPoint>, engine::ContentError> {
        auto recipe = ReadOpen(file);
        if (!recipe) return engine::Error{recipe.error()};
        return PathOf(*recipe);
      },
      [](const engine::ContentFile& file,
         engine::Transform* parent) -> engine::Result<BuiltTrack, engine::ContentError> {
        auto recipe = ReadOpen(file);
        if (!recipe) return engine::Error{recipe.error()};
        BuiltTrack built;
        built.root = BuildLevelObject(*recipe, parent);
        built.path = PathOf(*recipe);
        return built;
      },
  });
}
