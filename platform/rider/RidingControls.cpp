#include "platform/rider/RidingControls.h"

#include "platform/rider/HorseController.h"
#include "platform/rider/RidingInput.h"
#include "platform/vehicle/DrivingInput.h"

namespace engine {

RidingControls::RidingControls() {
  using I = RidingInput;
  Expose(kForward, std::function<void()>([] { I::forward = 1; }));
  Expose(kForwardUp, std::function<void()>([] { I::forward = I::forward > 0 ? 0.0f : I::forward; }));
  Expose(kBack, std::function<void()>([] { I::forward = -1; }));
  Expose(kBackUp, std::function<void()>([] { I::forward = I::forward < 0 ? 0.0f : I::forward; }));
  Expose(kLeft, std::function<void()>([] { I::turn = -1; }));
  Expose(kLeftUp, std::function<void()>([] { I::turn = I::turn < 0 ? 0.0f : I::turn; }));
  Expose(kRight, std::function<void()>([] { I::turn = 1; }));
  Expose(kRightUp, std::function<void()>([] { I::turn = I::turn > 0 ? 0.0f : I::turn; }));
  Expose(kGallop, std::function<void()>([] { I::gallop = true; }));
  Expose(kGallopUp, std::function<void()>([] { I::gallop = false; }));
  Expose(kJump, std::function<void()>([] { I::jump = true; }));
  Expose(kJumpUp, std::function<void()>([] { I::jump = false; }));
  Expose(kMount, std::function<void()>([this] {
           if (HorseRider* r = rider.get()) {
             if (r->mounted())
               r->Dismount();
             else
               r->Mount();
           }
         }));
}

void RidingControls::Update() {
  // The keyboard's boost key lets go when the boost reserve runs dry; a horse gallops on, so the
  // reserve the key watches stays full while the riding controls are on.
  DrivingInput::nosValue = 100;
}

void RidingControls::OnDisable() {
  RidingInput::Reset();
}

void RidingControls::OnDestroy() {
  RidingInput::Reset();
}

}  // namespace engine
