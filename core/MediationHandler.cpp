/*
 * Decides what a press on a rewarded offer leads to: a message, the video or the waiting box.
 */
#include "core/MediationHandler.h"

#include "core/GameManager.h"
#include "core/Toolbox.h"

void MediationHandler::ShowRewardedOffer(RewardUserDelegate reward) {
  GameManager* gm = Toolbox::GameManager();
  if (!gm) return;
  if (!gm->IsNetworkAvailable()) {
    gm->Instantiate_Message("Internet Connection Error! Try to reconnect.", "Message");
    return;
  }
  MediationHandler* ads = Instance();
  if (ads && ads->IsRewardedAdReady()) {
    ads->ShowRewardedVideo(std::move(reward));
    return;
  }
  // Testing `ads` first matters: past this block it is known to be non-null, and the load below
  // relies on that.
  if (!ads || rAdStatus == AdLoadingStatus::NoInventory) {
    gm->Instantiate_Message(kNoVideoText, "Message");
    if (ads) ads->LoadRewardedVideo();
    return;
  }
  gm->Instantiate_Waiting("PLEASE WAIT!", "LOADING...");
  ads->LoadRewardedVideo();
}
