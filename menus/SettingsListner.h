#pragma once
// The settings screen: music and sound switches, their two volume sliders, privacy policy, consent
// withdrawal and the version label.
#include "core/Screen.h"

namespace engine {
class Slider;
class Text;
class Toggle;
}  // namespace engine

class SettingsListner : public Screen {
 public:
  SettingsListner();

  engine::Slider* soundSlider = nullptr;
  engine::Slider* musicSlider = nullptr;
  engine::Text* versionTxt = nullptr;
  // The two switches show the saved states when the screen opens (optional).
  engine::Toggle* musicToggle = nullptr;
  engine::Toggle* soundToggle = nullptr;

  void Start() override;

  void OnPress_Music(bool _val);
  void OnPress_Sound(bool _val);
  void OnSoundSliderValueChange(float v);
  void OnMusicSliderValueChange(float v);
  void OnPress_Close();
  void OnPress_PrivacyPolicy();
  void OnPress_RestorePurchase();
  void OnPress_Withdraw();
};
