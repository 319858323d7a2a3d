// The game manager's analytics lines: written to the log only.
#include <exception>

#include "core/GameManager.h"
#include "platform/Log.h"

namespace {
// Takes the text by value, so the caller's string stays untouched, and replaces spaces only: "Free
// Drive" becomes "Free_Drive", while tabs and punctuation pass through.
std::string Underscored(std::string text) {
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}
}  // namespace

void GameManager::Log_Analytic(const std::string& str) {
  engine::Log::Info("Analytic | " + str);
}

// With Mode "Free Drive" and level "3" the log gets "Analytic |
// Level_started_Mode_Free_Drive_Level_3".
void GameManager::FBAnalytic_EventLevel_Started(const std::string& Mode, const std::string& level) {
  // A standard exception from building or writing the line becomes a log line of its own instead
  // of reaching the caller; the other events do the same.
  try {
    Log_Analytic("Level_started_Mode_" + Underscored(Mode) + "_Level_" + Underscored(level));
  } catch (const std::exception& e) {
    Log_Analytic(std::string("Error in Analytics:") + e.what());
  }
}

void GameManager::FBAnalytic_EventLevel_Complete(const std::string& Mode, const std::string& level) {
  try {
    Log_Analytic("Level_complete_Mode_" + Underscored(Mode) + "_Level_" + Underscored(level));
  } catch (const std::exception& e) {
    Log_Analytic(std::string("Error in Analytics: ") + e.what());
  }
}

void GameManager::FBAnalytic_EventLevel_Fail(const std::string& Mode, const std::string& level) {
  try {
    Log_Analytic("Level_Fail_Mode_" + Underscored(Mode) + "_Level_" + Underscored(level));
  } catch (const std::exception& e) {
    Log_Analytic(std::string("Error in Analytics: ") + e.what());
  }
}

// Takes the whole event name from the caller and adds no prefix beyond the "Analytic | " of
// Log_Analytic.
void GameManager::FBAnalytic_EventDesign(const std::string& eventName) {
  try {
    Log_Analytic(Underscored(eventName));
  } catch (const std::exception& e) {
    Log_Analytic(std::string("Error in Analytics: ") + e.what());
  }
}
