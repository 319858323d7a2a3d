#pragma once
// A level file's track (docs/levels.md) for a scene other than the level run: the horse mode's levels
// are open ground tracks in the same format, with no stop line. gameplay/ owns the loader and the
// builder and registers them here at boot, so the horse folder never includes gameplay/.
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Result.h"

struct TrackPathPoint {
  engine::Vector3 position{0, 0, 0};  // on the centre line, 0.5 m above the road
  float targetSpeed = 0;              // km/h the line holds there; 0 at the very end
};

struct BuiltTrack {
  engine::GameObject* root = nullptr;
  std::vector<TrackPathPoint> path;
};

namespace TrackSource {

struct Functions {
  // Checks a track document and lays out its path; the file's place and problem on failure.
  std::function<engine::Result<std::vector<TrackPathPoint>, engine::ContentError>(const engine::ContentFile&)> read;
  // Checks and builds it as a child of `parent` at the origin.
  std::function<engine::Result<BuiltTrack, engine::ContentError>(const engine::ContentFile&, engine::Transform*)> build;
};

void Set(Functions functions);
bool Has();
// Without a registered source both answer an error naming the file.
engine::Result<std::vector<TrackPathPoint>, engine::ContentError> Read(const engine::ContentFile& file);
engine::Result<BuiltTrack, engine::ContentError> Build(const engine::ContentFile& file, engine::Transform* parent);

}  // namespace TrackSource
