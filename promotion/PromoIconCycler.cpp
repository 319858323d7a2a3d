/*
 * Steps an icon through the list a subclass supplies, on a timer that runs while the component is
 * enabled. The list is fetched afresh for each display and each press, so it may grow, shrink or
 * empty in between; the shared index is therefore wrapped at every use.
 */
#include "promotion/PromoIconCycler.h"

#include "core/SoundsManager.h"
#include "platform/Application.h"
#include "platform/ui/UI.h"

PromoIconCycler::PromoIconCycler() {
  Expose("OnPress_AdIcon", &PromoIconCycler::OnPress_AdIcon);
}

// The builder sets `icon` after the component has been enabled.
void PromoIconCycler::Start() {
  Show();
}

void PromoIconCycler::OnEnable() {
  shown = 0;
  Show();
  StartCoroutine(Cycle());
}

void PromoIconCycler::OnDisable() {
  // Cycle has no end of its own. Without this, enabling again would start a second timer beside
  // the first.
  StopAllCoroutines();
}

engine::Coroutine PromoIconCycler::Cycle() {
  while (true) {
    co_await engine::WaitRealtime(cycleSeconds);
    ++shown;
    Show();
  }
}

void PromoIconCycler::Show() {
  if (!icon) return;
  const std::vector<Entry> entries = Entries();
  if (entries.empty()) {
    icon->gameObject().SetActive(false);
    return;
  }
  // Has to follow the empty test, since a remainder by zero is undefined. If the list shrank to 3
  // while the index was 5, entry 2 is shown.
  shown %= entries.size();
  if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = entries[shown].picture;
  icon->gameObject().SetActive(true);
}

std::string PromoIconCycler::ShownPicture() const {
  if (!icon || !icon->gameObject().activeSelf()) return {};
  auto* image = icon->GetComponent<engine::Image>();
  return image ? image->sprite : std::string();
}

void PromoIconCycler::OnPress_AdIcon() {
  SoundsManager::PlayButtonPress();
  const std::vector<Entry> entries = Entries();
  if (entries.empty()) return;
  const Entry& e = entries[shown % entries.size()];
  if (!e.storePage.empty()) engine::Application::OpenURL(e.storePage);
}
