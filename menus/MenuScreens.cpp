/*
 * Builds the widget trees of the menus' small dialogs and registers each builder under a "UI/..."
 * path. A builder gets its window from Dialog, adds the screen's behaviour to the root and then
 * makes the widgets, passing them the behaviour and the name of the operation they call. The
 * behaviour therefore has to be added before the first widget bound to it. Widgets that the
 * behaviour changes later are stored in its fields here.
 */
#include "menus/MenuScreens.h"

#include <string>

#include "core/ScreenLayout.h"
#include "menus/LanguageSelection_Listener.h"
#include "menus/MessageListner.h"
#include "menus/OverlayScreens.h"
#include "menus/PrivacyPolicyListner.h"
#include "menus/QuitListner.h"
#include "menus/RateUsListner.h"
#include "menus/SettingsListner.h"
#include "menus/SureListner.h"
#include "menus/WaitingListener.h"
#include "platform/Resources.h"
#include "platform/ui/UI.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
namespace UI = engine::UI;
using P = engine::UI::Placement;

namespace {

using namespace ScreenLayout;

// Both rows follow one pattern: a label, then a toggle and a slider that the behaviour keeps, so
// that it can reach them later. The sliders run from 0 to 1; music starts at 0.4 and sound at 1.
void BuildSettings(GameObject& root) {
  Transform* w = Dialog(root, kOrderDialog, {1200, 860}, "SETTINGS");
  auto* s = root.AddComponent<SettingsListner>();
  UI::Label(w, "MusicLabel", P::At({0, 0}, {260, 200}, {360, 80}), "MUSIC", 44, Color::White(),
            engine::Text::Align::Left);
  s->musicToggle = UI::MakeToggle(w, "MusicToggle", P::At({0, 0}, {560, 200}, {120, 80}), true, s, "OnPress_Music");
  s->musicSlider =
      UI::MakeSlider(w, "MusicSlider", P::At({0, 0}, {720, 215}, {400, 50}), 0, 1, 0.4f, s, "OnMusicSliderValueChange");
  UI::Label(w, "SoundLabel", P::At({0, 0}, {260, 320}, {360, 80}), "SOUND", 44, Color::White(),
            engine::Text::Align::Left);
  s->soundToggle = UI::MakeToggle(w, "SoundToggle", P::At({0, 0}, {560, 320}, {120, 80}), true, s, "OnPress_Sound");
  s->soundSlider =
      UI::MakeSlider(w, "SoundSlider", P::At({0, 0}, {720, 335}, {400, 50}), 0, 1, 1, s, "OnSoundSliderValueChange");
  UI::MakeButton(w, "PrivacyPolicy", P::At({0.5f, 0}, {-280, 480}, {480, 100}), "PRIVACY POLICY", s,
                 "OnPress_PrivacyPolicy");
  UI::MakeButton(w, "Withdraw", P::At({0.5f, 0}, {280, 480}, {480, 100}), "WITHDRAW CONSENT", s, "OnPress_Withdraw");
  UI::MakeButton(w, "RestorePurchase", P::At({0.5f, 0}, {0, 610}, {480, 100}), "RESTORE PURCHASES", s,
                 "OnPress_RestorePurchase");
  // Holds only "V" at first; the label is kept in versionTxt so that the behaviour can write the
  // rest.
  s->versionTxt =
      UI::Label(w, "Version", P::At({0, 1}, {160, -60}, {280, 60}), "V", 32, Color::White(), engine::Text::Align::Left);
  Cancel(UI::MakeButton(w, "Close", P::At({1, 0}, {-70, 70}, {100, 100}), "X", s, "OnPress_Close"));
}

void BuildQuit(GameObject& root) {
  // Three answers side by side, with a gap between them.
  Transform* w = Dialog(root, kOrderDialog, {1160, 600}, "QUIT");
  auto* q = root.AddComponent<QuitListner>();
  UI::Label(w, "Question", P::Centered({0, -40}, {1000, 120}), "Do you really want to quit?", 44);
  // The buttons are 320 wide and 360 apart, which leaves gaps of 40. Together they span 1040 of
  // the window's 1160, so a wider button or a fourth one needs a wider window.
  UI::MakeButton(w, "Yes", Bottom(-360, {320, 100}), "YES", q, "OnPress_Yes");
  UI::MakeButton(w, "MoreGames", Bottom(0, {320, 100}), "MORE GAMES", q, "OnPress_CP1");
  Cancel(UI::MakeButton(w, "No", Bottom(360, {320, 100}), "NO", q, "OnPress_No"));
}

void BuildRateUs(GameObject& root) {
  Transform* w = Dialog(root, kOrderDialog, {1100, 700}, "RATE US");
  auto* r = root.AddComponent<RateUsListner>();
  UI::Label(w, "Ask", P::At({0.5f, 0}, {0, 170}, {1000, 80}), "How do you like the game?", 40);
  for (int i = 0; i < 5; ++i) {
    // Centres the five stars on the window: i = 0 gives -340, i = 2 gives 0 and i = 4 gives 340.
    // At 140 wide and 170 apart they keep gaps of 30.
    const float x = (static_cast<float>(i) - 2) * 170;
    // All five share the operation RateStar and differ in the number passed to it, which runs from
    // 1 to 5.
    engine::Button* star = UI::MakeButton(w, "Star" + std::to_string(i + 1), P::Centered({x, 0}, {140, 140}), "", r,
                                          "RateStar", i + 1, "ui/star");
    // The filled star lies on its button, so a click on it still rates.
    auto* fill = UI::Picture(&star->transform(), "Fill", P::Fill(), "ui/star", kAccent);
    fill->gameObject().SetActive(false);
    // Pushed in star order, so FillStars[0] belongs to the star that passes 1.
    r->FillStars.push_back(&fill->gameObject());
  }
  UI::MakeButton(w, "Rate", Bottom(-200), "RATE", r, "OnPress_Rate");
  Cancel(UI::MakeButton(w, "Later", Bottom(200), "LATER", r, "OnPress_Close"));
  // The thank-you page fills the same window and starts hidden. Its OK button calls the same
  // behaviour as the rating page, so both pages share one screen.
  GameObject* feedback = UI::Panel(w, "FeedBackBG", P::Fill(), kWindow);
  UI::Label(&feedback->transform(), "Thanks", P::Centered({0, -80}, {1000, 200}),
            "Thank you! Tell us how we can make the game better.", 40);
  UI::MakeButton(&feedback->transform(), "Back", Bottom(0), "OK", r, "BeckFromFB");
  feedback->SetActive(false);
  r->feedBackBG = feedback;
}

void BuildPrivacyPolicy(GameObject& root) {
  Transform* w = Dialog(root, kOrderDialog, {1300, 760}, "PRIVACY");
  auto* p = root.AddComponent<PrivacyPolicyListner>();
  UI::Label(w, "Body", P::Centered({0, -120}, {1160, 240}),
            "We use your data to personalise ads and to improve the game. Do you agree?", 40);
  UI::MakeButton(w, "PrivacyLink", P::Centered({0, 50}, {560, 90}), "READ THE PRIVACY POLICY", p,
                 "OnPress_PrivacyLink");
  // No cancel button: Escape must not answer a consent question.
  UI::MakeButton(w, "Yes", Bottom(-220), "YES", p, "OnPress_Yes");
  UI::MakeButton(w, "No", Bottom(220), "NO", p, "OnPress_No");
}

void BuildSure(GameObject& root) {
  // One order step above the other dialogs, so the question lies over a dialog that is still open
  // beneath it.
  Transform* w = Dialog(root, kOrderDialog + 1, {1000, 560}, "ARE YOU SURE?");
  auto* s = root.AddComponent<SureListner>();
  UI::Label(w, "Body", P::Centered({0, -30}, {900, 160}), "Do you want to change your consent?", 40);
  UI::MakeButton(w, "Yes", Bottom(-200), "YES", s, "OnPress_Yes");
  Cancel(UI::MakeButton(w, "No", Bottom(200), "NO", s, "OnPress_No"));
}

void BuildLanguagePanel(GameObject& root) {
  Transform* w = Dialog(root, kOrderDialog, {1000, 700}, "LANGUAGE");
  auto* l = root.AddComponent<LanguageSelection_Listener>();
  UI::Label(w, "Current", P::Centered({0, -20}, {800, 100}), "English", 48);
  Cancel(UI::MakeButton(w, "Back", Bottom(0), "BACK", l, "OnPress_Back"));
}

void BuildMessage(GameObject& root) {
  // The window title stays empty because the heading is a label of its own, which UpdateTxt can
  // change for each message.
  Transform* w = Dialog(root, kOrderMessage, {1100, 600}, "");
  auto* m = root.AddComponent<MessageListner>();
  m->HeaderTxt = UI::Label(w, "HeaderTxt", P::At({0.5f, 0}, {0, 70}, {1000, 90}), "", 56);
  m->messageTxt = UI::Label(w, "MessageTxt", P::Centered({0, -20}, {1000, 240}), "", 42);
  Cancel(UI::MakeButton(w, "Okay", Bottom(0), "OKAY", m, "OnPress_Okay"));
}

// This box gets no button and no cancel, so nothing in its layout closes it; that is left to code.
// Both texts start empty and are reachable through the behaviour's fields.
void BuildWaiting(GameObject& root) {
  Transform* w = Dialog(root, kOrderWaiting, {900, 420}, "");
  auto* l = root.AddComponent<WaitingListener>();
  l->HeaderTxt = UI::Label(w, "HeaderTxt", P::At({0.5f, 0}, {0, 80}, {800, 90}), "", 52);
  l->messageTxt = UI::Label(w, "MessageTxt", P::Centered({0, 40}, {800, 160}), "", 44);
}

}  // namespace

// Registers the small dialogs and then the larger overlays, so a caller needs this one call for
// both sets. The paths are the keys under which the prefabs are found, so a changed path must
// change wherever it is asked for.
void RegisterMenuScreens() {
  using engine::Resources::RegisterPrefab;
  RegisterPrefab("UI/Settings", BuildSettings);
  RegisterPrefab("UI/Quit", BuildQuit);
  RegisterPrefab("UI/RateUs", BuildRateUs);
  RegisterPrefab("UI/PrivacyPolicy", BuildPrivacyPolicy);
  RegisterPrefab("UI/Sure", BuildSure);
  RegisterPrefab("UI/LanguagePanel", BuildLanguagePanel);
  // The four message boxes share one layout and behaviour.
  RegisterPrefab("UI/Message", BuildMessage);
  // Only the path differs between the four, so a change to BuildMessage reaches every one of them.
  RegisterPrefab("UI/Message2", BuildMessage);
  RegisterPrefab("UI/ModeLockedMessage", BuildMessage);
  RegisterPrefab("UI/SufficeintMessage", BuildMessage);
  RegisterPrefab("UI/Waiting", BuildWaiting);
  RegisterOverlayScreens();
}
