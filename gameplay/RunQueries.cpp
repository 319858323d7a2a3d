/*
 * Stateless look-ups that ask Toolbox or walk the objects afresh on each call. Mode and LevelIndex
 * both build on Record and turn its null pointer into 0.
 */
#include "gameplay/RunQueries.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "save/DB.h"

namespace RunQueries {

Prefs_Data* Record() {
  DB* db = Toolbox::DB();
  return db ? &db->prefs : nullptr;
}

int Mode() {
  const Prefs_Data* p = Record();
  return p ? p->lastSelectedGameMode : 0;
}

int LevelIndex() {
  const Prefs_Data* p = Record();
  return p ? p->Get_LastSelectedLevelOfCurrentGameMode() : 0;
}

// The argument names a member of SoundsManager, so callers need no manager of their own; without
// one nothing plays.
void PlaySound(const engine::AudioClip* SoundsManager::*clip) {
  if (SoundsManager* sm = Toolbox::Soundmanager()) sm->PlaySound(sm->*clip);
}

engine::GameObject* FindDescendant(engine::Transform& root, std::string_view name) {
  for (engine::Transform* child : root.children()) {
    // A child is tested before its own subtree, and that subtree before the next sibling; the root
    // itself is not tested.
    if (child->gameObject().name == name) return &child->gameObject();
    if (engine::GameObject* deeper = FindDescendant(*child, name)) return deeper;
  }
  return nullptr;
}

engine::Behaviour* SceneryWith(std::string_view operation) {
  for (engine::Component* c : engine::AllComponents()) {
    auto* b = dynamic_cast<engine::Behaviour*>(c);
    if (b && b->gameObject().activeInHierarchy() && b->HasOperation(operation)) return b;
  }
  return nullptr;
}

}  // namespace RunQueries
