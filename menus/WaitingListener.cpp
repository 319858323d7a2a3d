#include "menus/WaitingListener.h"

#include "platform/Engine.h"
#include "platform/ui/UI.h"

namespace {
const ScreenOperations<WaitingListener> kOperations = {
    SCREEN_OPERATION(WaitingListener, Revome),
};
}  // namespace

WaitingListener::WaitingListener() {
  BindOperations(kOperations);
}

void WaitingListener::Start() {
  StartCoroutine(RemoveLater());
}

// Real time: the pause screen runs the game at a time scale of 0.0001 and opens this box, which must
// still go after 2 seconds rather than after hours of play time.
engine::Coroutine WaitingListener::RemoveLater() {
  co_await engine::WaitRealtime(kShowSeconds);
  Revome();
}

void WaitingListener::UpdateTxt(const std::string& text, const std::string& heading) {
  if (messageTxt) messageTxt->text = text;
  if (HeaderTxt) HeaderTxt->text = heading;
}

void WaitingListener::Revome() {
  Close();
}
