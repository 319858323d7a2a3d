/*
 * Builds the start-image scene in code: a canvas with a black backdrop, a full-screen picture and
 * a notice panel with two buttons. RegisterAdsScene only hands the builder to the engine, and the
 * objects are made when the engine runs it. The controller sits on the canvas root and gets the
 * picture and the notice as plain pointers, while the buttons reach the controller by operation
 * name.
 */
#include "core/AdsScene.h"

#include <memory>

#include "core/StartImagecontroller.h"
#include "platform/Engine.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

using engine::Color;
using P = engine::UI::Placement;
namespace UI = engine::UI;

namespace {
// The picture's two looks: faded out (shown) and faded in (covered), switched by the two triggers.
std::shared_ptr<const engine::AnimatorController> PictureFades() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "StartImage";
  c->defaultState = "Idle";
  c->parameters = {{"fadeout", engine::AnimatorParameter::Type::Trigger, false},
                   {"fadein", engine::AnimatorParameter::Type::Trigger, false}};
  engine::AnimatorState idle, out, in;
  idle.name = "Idle";
  out.name = "FadeOut";
  out.length = 1;
  in.name = "FadeIn";
  in.length = 1;
  c->states = {idle, out, in};
  // The condition names must match the parameters declared above, and the state names those in the
  // states list, since the three are tied together only by text.
  c->transitions = {{"Any", "FadeOut", {{"fadeout", true}}, std::nullopt},
                    {"Any", "FadeIn", {{"fadein", true}}, std::nullopt}};
  return c;
}

void BuildAdsScene() {
  engine::Construct([] {
    engine::GameObject* root = UI::MakeCanvas("StartImages");
    UI::Panel(&root->transform(), "Background", P::Fill(), Color::Black());

    auto* picture = UI::Picture(&root->transform(), "StartImage", P::Fill(), "ui/company_logo");
    picture->gameObject().AddComponent<engine::Animator>()->SetController(PictureFades());
    // Hidden only after its animator is in place; the controller keeps a pointer to it through
    // startimage.
    picture->gameObject().SetActive(false);

    engine::GameObject* notice =
        UI::Panel(&root->transform(), "PrivacyObj", P::Centered({0, 0}, {1300, 760}), Color{0.12f, 0.14f, 0.2f, 1});
    // Added before the buttons are made, because both take this pointer as the target of their
    // named operations.
    auto* controller = root->AddComponent<StartImagecontroller>();
    controller->startimage = &picture->gameObject();
    controller->PrivacyObj = notice;
    controller->GameImg = "ui/game_logo";
    UI::Label(&notice->transform(), "Title", P::At({0.5f, 0}, {0, 60}, {1200, 80}), "YOUR PRIVACY", 56);
    UI::Label(&notice->transform(), "Body", P::Centered({0, -60}, {1160, 300}),
              "We and our partners use your data to show ads that suit you. Tap Agree to go on.", 40);
    // The two buttons sit 480 apart (-240 and 240) and are 420 wide, which leaves a gap of 60
    // between them.
    UI::MakeButton(&notice->transform(), "Privacy", P::At({0.5f, 1}, {-240, -90}, {420, 100}), "PRIVACY POLICY",
                   controller, "On_PrivacyButton");
    UI::MakeButton(&notice->transform(), "Agree", P::At({0.5f, 1}, {240, -90}, {420, 100}), "AGREE", controller,
                   "On_AgreeButton");
    return root;
  });
}
}  // namespace

void RegisterAdsScene() {
  engine::Engine::Get().RegisterScene(kAdsSceneIndex, kAdsSceneName, BuildAdsScene);
}
