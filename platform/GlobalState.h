#pragma once
// Everything the engine keeps per process rather than per world, put back in one call.
//
// Engine::Reset renews the world only (objects, scenes, time, engine-owned systems): a test uses it
// to restart the game within one set-up. ResetGlobalState does that and also resets every
// process-wide setting and subscription of the engine: keys and axes, the driving inputs, the
// clock source, the random seed, the application services, the log sinks and every observer
// (files written, prefabs made, voices started, analytics events). Test fixtures call it on set-up
// and tear-down, so no test sees another's state or calls into a fixture that is gone.
//
// Not reset: the data and content folders (resolving the defaults would create the player's real
// folder), the registered prefabs and the content caches (sound catalogue, materials, animators),
// which are the same for every test, and the key-value store, which each test loads from its own file.
namespace engine {

void ResetGlobalState();

}  // namespace engine
