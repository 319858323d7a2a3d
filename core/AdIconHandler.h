#pragma once
// Holder of the promoted apps' links and icons on the start-up object; the cross-promotion module
// fills and reads them.
#include <string>
#include <vector>

#include "platform/Object.h"

class AdIconHandler : public engine::Behaviour {
 public:
  std::vector<std::string> GameLinks;  // store addresses of the promoted apps
  std::vector<std::string> GameIcon;   // picture names of their icons, same order
};
