#pragma once
// The level test scenes (`--scene level-test-MODE-INDEX`, `--scene level-test-free`): a shipped level
// built from its file, the sedan standing 8 m before the "CarStop" line and the driving buttons, with
// no HUD and no level run around it. They prove a level can be driven from its stop line to its
// finish within its time: what the triggers would do in a run is kept to the few things a test reads
// (the clock from "CarStop", coins, a fall back to the last checkpoint, lives), and shown in the label
// "LevelTestResult" ("running", "complete", "failed", "out of time").
#include <string>

#include "platform/Object.h"

class SetCarBehaviour;

namespace app {

inline constexpr int kLevelTestFirstScene = 200;  // + mode * 20 + index
inline constexpr int kLevelTestFreeScene = 199;
std::string LevelTestSceneName(int mode, int index);  // "level-test-0-3"

// What a level test run has done so far (the behaviour on the vehicle).
class LevelTestRun : public engine::Behaviour {
 public:
  int timeLimit = 0;  // seconds from "CarStop"
  int lives = 2;
  int coins = 0;
  bool started = false, complete = false, failed = false, outOfTime = false;
  double startTime = 0, endTime = 0;
  engine::Ref<engine::GameObject> checkpoint;
  engine::Ref<engine::GameObject> status;   // the "LevelTestResult" label
  std::string placeAt;                      // where the vehicle stands at the start: 8 m before this object
  engine::Ref<SetCarBehaviour> stabiliser;  // the gameplay scene's, switched off: called only when stuck
  static constexpr float kStillSpeed = 1;   // m/s
  static constexpr float kGetUpAfter = 1;   // seconds lying still off its wheels

  void Start() override;

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Show(const std::string& text, bool drawn = true);  // drawn: an outcome, else kept for scripts only
  void GetUpWhenStuck();
  float lyingStill_ = 0;  // seconds
  void Respawn();
};

// Builds the level test of one level into the scene being built; false (and a log line) when the level
// cannot be loaded.
bool BuildLevelTest(int mode, int index);
// The vehicle file the level tests build ("vehicles/sedan.json" unless set), so a sweep can drive
// every garage vehicle through them.
void SetLevelTestVehicle(const std::string& file);
bool BuildFreeMapTest();
void RegisterLevelTestScenes();

}  // namespace app
