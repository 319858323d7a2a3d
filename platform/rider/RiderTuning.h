#pragma once
// A horse's and its rider's tuning: the speed of each gait, how fast it turns and jumps, and how the
// rider walks on foot. Each value is declared once, as a member here and a row of Fields(), which is how
// rider files (content/riders/*.json) are read.
#include <optional>
#include <span>
#include <string>

#include "platform/Math.h"
#include "platform/Resources.h"

namespace engine {

struct RiderTuning {
  // ---- gaits (m/s) ----
  float walkSpeed = 1.8f;
  float trotSpeed = 3.8f;
  float canterSpeed = 6.5f;
  float gallopSpeed = 11;
  float backSpeed = 1;
  float trotAfter = 1;       // seconds of urging on before the walk becomes a trot
  float canterAfter = 2.5f;  // ... and the trot a canter
  float acceleration = 4;    // m/s² towards a faster gait
  float deceleration = 6;    // m/s² towards a slower one

  // ---- turning (degrees a second) ----
  float turnStanding = 90;
  float turnWalk = 80;
  float turnTrot = 70;
  float turnCanter = 60;
  float turnGallop = 45;

  // ---- jump ----
  float jumpSpeed = 5.5f;  // m/s upwards at take-off

  // ---- the rider on foot ----
  float footWalkSpeed = 1.6f;
  float footRunSpeed = 4;
  float footTurn = 140;
  float footJumpSpeed = 4;
  float mountRange = 3;  // metres from the horse within which the rider can get on

  // ---- body ----
  float legHeight = 1;      // metres from the hooves to the bottom of the body
  float stepHeight = 0.4f;  // ground this much below the hooves still counts as under them

  struct Field {
    const char* group;
    const char* key;
    float RiderTuning::*member;
    float min, max;
    const char* help;
  };
  static std::span<const Field> Fields();

  // Reads every group the file has; a value it leaves out keeps its value here. A key no row has is a
  // fault, so a misspelt key does not pass unnoticed.
  void Read(ContentReader& root);
};

// One horse and its rider as content: names, weight, colours and tuning.
struct RiderDescription {
  std::string name = "Horse";
  float mass = 500;
  Color coatColor{0.45f, 0.27f, 0.14f, 1};
  Color maneColor{0.12f, 0.08f, 0.05f, 1};
  Color riderColor{0.15f, 0.35f, 0.7f, 1};
  RiderTuning tuning;

  static std::optional<RiderDescription> FromJson(const nlohmann::json& json, const std::string& file,
                                                  ContentError* error);
  // `relative` is inside the content folder, e.g. "riders/horse.json".
  static std::optional<RiderDescription> Load(const std::string& relative, ContentError* error);
  // Loads, or on failure logs one line naming the file and the fault and gives the built-in horse.
  static RiderDescription LoadOrDefault(const std::string& relative);
};

}  // namespace engine
