/*
 * Forwards track reading and building to a pair of registered functions, and answers with an error
 * value while either is missing.
 */
#include "core/TrackSource.h"

namespace TrackSource {

namespace {
// Built on first use, so Set works even from another file's static initialiser.
Functions& Current() {
  static Functions functions;
  return functions;
}
engine::ContentError NoSource(const engine::ContentFile& file) {
  return {file.name(), "", "no track builder is registered"};
}
}  // namespace

void Set(Functions functions) {
  Current() = std::move(functions);
}

// Calling an empty std::function throws, so both must be set before either is used.
bool Has() {
  return Current().read && Current().build;
}

engine::Result<std::vector<TrackPathPoint>, engine::ContentError> Read(const engine::ContentFile& file) {
  if (!Has()) return engine::Error{NoSource(file)};
  return Current().read(file);
}

engine::Result<BuiltTrack, engine::ContentError> Build(const engine::ContentFile& file, engine::Transform* parent) {
  if (!Has()) return engine::Error{NoSource(file)};
  return Current().build(file, parent);
}

}  // namespace TrackSource
