#pragma once
// One day tile of the daily reward: claimed mark, claim-now highlight, status and amount.
#include "platform/Object.h"

namespace engine {
class Text;
}

class DailyRewardBtnListner : public engine::Behaviour {
 public:
  engine::GameObject* claimedImg = nullptr;
  engine::GameObject* claimNowObj = nullptr;
  engine::Text* statusTxt = nullptr;
  engine::Text* coinsTxt = nullptr;
};
