/*
 * Puts the engine's process-wide state back by detaching log sinks and observers first, then
 * resetting the world, the inputs, the clock, the random seed and the application in turn.
 */
#include "platform/GlobalState.h"

#include <memory>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/vehicle/DrivingInput.h"

namespace engine {

void ResetGlobalState() {
  // Subscriptions first: nothing is told about the teardown of the old world.
  Log::RemoveAllSinks();
  Files::RemoveAllWriteObservers();
  Resources::RemoveAllInstantiateObservers();
  Audio::RemoveAllObservers();
  Analytics::RemoveAllObservers();
  Engine::Reset();
  Input::Reset();
  DrivingInput::Reset();
  // Replaces whatever clock source was set before, so time follows the system clock again.
  Clock::SetSource(std::make_unique<SystemClock>());
  Random::Seed(Random::kDefaultSeed);
  Application::Reset();
}

}  // namespace engine
