#include "core/DevKeys.h"

#include <string_view>

#include "core/Toolbox.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "save/DB.h"

namespace {
// The screens reached here live in the menus; they are found by the operation they expose, so this
// file needs none of their headers.
engine::Behaviour* FindWithOperation(std::string_view operation) {
  for (engine::Component* c : engine::AllComponents())
    if (auto* b = dynamic_cast<engine::Behaviour*>(c); b && b->HasOperation(operation)) return b;
  return nullptr;
}
}  // namespace

void DevKeys::Update() {
  using engine::Key;
  using engine::Input::GetKeyDown;
  if (GetKeyDown(Key::F1)) engine::Time::SetTimeScale(4);
  if (GetKeyDown(Key::F2)) engine::Time::SetTimeScale(1);
  if (GetKeyDown(Key::F3)) engine::Resources::Instantiate("Prefabs/Vehicles/01- Sedan");
  if (GetKeyDown(Key::F4)) {
    engine::Log::Error("A");
    if (DB* db = Toolbox::DB()) db->prefs.Unlock_NextLevelOfCurrentGameMode();
    if (engine::SceneManager::GetActiveScene().buildIndex == 1)
      if (engine::Behaviour* levels = FindWithOperation("RefreshView")) levels->CallOperation("RefreshView");
  }
  if (GetKeyDown(Key::F5)) {
    engine::Log::Error("Rewarding");
    if (engine::Behaviour* daily = FindWithOperation("RewardPlayerHandling"))
      daily->CallOperation("RewardPlayerHandling");
  }
}
