/*
 * Builds the promotion's scene and runs it: the registered builder makes a canvas with a shade, a
 * picture button and a close button, and Start then fills in the app to show. The buttons call the
 * handlers by the names exposed in the constructor, so those strings must stay the same in both
 * places.
 */
#include "promotion/FullScreen_IntersController.h"

#include "core/ScreenLayout.h"
#include "core/SoundsManager.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/ui/UI.h"
#include "promotion/MainAdsManagerController.h"
#include "promotion/PromotionLinks.h"
#include "promotion/QRT_AdIDs.h"
#include "promotion/QRT_AdIcon_Loader.h"

namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace {
// Not one of the game's numbered scenes: it is only ever loaded by name. Far from the others' indices,
// since a registration replaces any scene of the same index.
constexpr int kSceneIndex = 40;
// Above the menus' dialogs, below the loading screen.
constexpr int kOrder = ScreenLayout::kOrderLoading - 5;
}  // namespace

FullScreen_IntersController::FullScreen_IntersController() {
  Expose("OnPress_Open", &FullScreen_IntersController::OnPress_Open);
  Expose("OnPress_Close", &FullScreen_IntersController::OnPress_Close);
}

void FullScreen_IntersController::Start() {
  const auto& list = QRT_AdIDs::FullInst_list;
  // Tries each list entry at most once, so a list without a usable app ends the loop. The shared
  // index moves on even for a skipped app, and the remainder wraps it: with 3 apps, a value of 4
  // picks entry 1.
  for (std::size_t tried = 0; tried < list.size() && package.empty(); ++tried) {
    const PromotedApp app = ResolvePromotion(list[next % list.size()], QRT_AdIDs::fullinters_linkKey);
    ++next;
    if (app.picture.empty()) continue;
    package = app.package;
    if (picture) picture->sprite = app.picture;
  }
  if (package.empty()) Close();  // nothing that can be shown
}

void FullScreen_IntersController::OnPress_Open() {
  SoundsManager::PlayButtonPress();
  // An empty page means there is nothing to open; the promotion stays on show either way.
  const std::string page = PromotionLinks::StorePage(package);
  if (!page.empty()) engine::Application::OpenURL(page);
}

void FullScreen_IntersController::OnPress_Close() {
  SoundsManager::PlayButtonPress();
  Close();
}

void FullScreen_IntersController::Close() {
  engine::Engine::Get().UnloadScene(kFullScreenPromotionScene);
}

void RegisterFullScreenPromotionScene() {
  engine::Engine::Get().RegisterScene(kSceneIndex, kFullScreenPromotionScene, [] {
    engine::GameObject* root = UI::MakeCanvas("FullScreenPromotion", kOrder);
    UI::Panel(&root->transform(), "Shade", P::Fill(), {0, 0, 0, 0.85f});
    auto* c = root->AddComponent<FullScreen_IntersController>();
    engine::Button* open =
        UI::MakeButton(&root->transform(), "Picture", P::Centered({0, 0}, {1600, 900}), "", c, "OnPress_Open");
    // The picture is the open button's own image, so setting its sprite in Start changes what the
    // player presses.
    c->picture = open->GetComponent<engine::Image>();
    ScreenLayout::Cancel(
        UI::MakeButton(&root->transform(), "Close", P::At({1, 0}, {-110, 110}, {120, 120}), "X", c, "OnPress_Close"));
  });
}
