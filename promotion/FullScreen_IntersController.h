#pragma once
// The full-screen promotion, in its own additive scene: the pending app's picture, which opens its
// store page when pressed, and a close button that unloads the scene. Each showing takes the next app
// of the list.
#include <string>

#include "platform/Object.h"

namespace engine {
class Image;
}

class FullScreen_IntersController : public engine::Behaviour {
 public:
  FullScreen_IntersController();

  engine::Image* picture = nullptr;
  std::string package;  // of the app on show

  void Start() override;
  void OnPress_Open();
  void OnPress_Close();
  void Close();

  // Index into the full-screen list of the next showing; kept for the whole run.
  static inline std::size_t next = 0;
};

// Registers the scene "FullScrenInstertitial" (again after every Engine::Reset).
void RegisterFullScreenPromotionScene();
