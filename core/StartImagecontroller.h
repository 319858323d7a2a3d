#pragma once
// The start-image sequence of the ads scene: the consent notice until the player agrees (once per
// install), then the company picture and the game picture, then the menu scene.
#include <string>

#include "platform/Object.h"

class StartImagecontroller : public engine::Behaviour {
 public:
  StartImagecontroller();

  static constexpr float kFirstPictureSeconds = 5;
  static constexpr float kSwapSeconds = 1;
  static constexpr float kSecondPictureSeconds = 5;

  engine::GameObject* startimage = nullptr;  // the picture: an Animator and an Image
  engine::GameObject* PrivacyObj = nullptr;  // the consent notice
  std::string GameImg;                       // the second picture
  std::string AccImg, tempaddsprite;         // not used
  std::string filePath, imagePath;           // not used
  static inline int firstcount = 0;          // runs of the sequence in this app run

  void Awake() override;

  void On_AgreeButton();
  void On_PrivacyButton();
  void companyimagefadein();
  void load_gameimage();
  void gameimagefadein();

 private:
  void ShowPictures();
  void Trigger(const char* name);
  static void LoadMenu();
};
