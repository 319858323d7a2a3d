#pragma once
// A moving platform of a track: its pose is a pure function of level time (the fixed steps of game time
// since the level object started), so it is the same in every run, stands still while the game is paused and
// does not care about respawns. It slides to and fro along an axis, turns about the vertical, or both.
#include "platform/Object.h"

class TrackMover : public engine::Behaviour {
 public:
  engine::Vector3 origin{0, 0, 0};                   // world position at level time 0
  engine::Vector3 axis{1, 0, 0};                     // unit direction of travel
  float amplitude = 0;                               // metres each way
  float period = 4;                                  // seconds of one full swing
  engine::Quaternion rotation = engine::Identity();  // world rotation at level time 0
  float spin = 0;                                    // degrees a second about the vertical, + to the right

  engine::Vector3 PositionAt(double levelTime) const;
  engine::Quaternion RotationAt(double levelTime) const;

  void Start() override;
  void FixedUpdate() override;

 private:
  long steps_ = 0;  // fixed steps since the level started: its level time
};
