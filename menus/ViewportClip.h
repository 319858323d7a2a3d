#pragma once
// On a scrolling strip's viewport (the object with the RectMask): the tiles of its content that do not
// lie wholly inside it are hidden, so the strip never spills over the screen around it. The mask
// already keeps clicks inside; the desktop's drawing does not clip to it.
#include "platform/Object.h"

class ViewportClip : public engine::Behaviour {
 public:
  engine::Transform* content = nullptr;
  void LateUpdate() override;
};
