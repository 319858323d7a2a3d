#pragma once
// The unlocked-car picture ("UI/UnlockCarMsg"): the vehicle a level has just given.
#include <string>
#include <vector>

#include "core/Screen.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UnlockMsgListner : public Screen {
 public:
  UnlockMsgListner();

  engine::Image* img = nullptr;
  std::vector<std::string> productImg;  // one picture per vehicle index
  engine::Text* nameTxt = nullptr;      // the vehicle's name under its picture

  void EnableProduct(int index);
  void OnPress_Okay();
};
