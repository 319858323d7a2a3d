/*
 * Provides process-wide services on top of one static State reached through S(). Reachability and
 * link opening each have an override slot there, and the host is used while the slot is empty.
 * OpenURL checks an address first, then passes it to the override or to xdg-open, whose process
 * ids are kept until the children have been reaped.
 */
#include "platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

extern char** environ;

namespace engine::Application {

namespace {
struct State {
  std::string identifier = "com.stuntdrive.game";
  // Empty means that the host's interfaces are asked; a set value wins until Reset.
  std::optional<NetworkReachability> reachability;
  std::function<void(const std::string&)> opener;
  bool neverSleep = false;
  std::vector<pid_t> children;
};
State& S() {
  static State s;
  return s;
}

// An interface counts when it has an address, is up and running, and is not the loopback. A failed
// query counts as no network.
bool HostHasNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next)
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
      up = true;
  freeifaddrs(list);
  return up;
}

// xdg-open may wait for the browser; reap finished children without blocking the frame.
void ReapChildren() {
  std::erase_if(S().children, [](pid_t pid) {
    int status = 0;
    // The result is 0 while the child still runs. Its pid or -1 means there is nothing left to
    // wait for, so the entry is dropped.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

// Reaps at the end of every frame while a child is out, so none stays a zombie until the next link
// or the end of the game.
class ChildReaper : public System {
 public:
  void EndOfFrame() override { ReapChildren(); }
};

void SpawnXdgOpen(const std::string& url) {
  ReapChildren();
  // Requested at each spawn because systems go away with their engine on Engine::Reset.
  Engine::Get().GetOrCreateSystem<ChildReaper>();
  pid_t pid = 0;
  std::string prog = "xdg-open";
  std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error(std::string("Cannot open link: xdg-open: ") + std::strerror(rc));
    return;
  }
  S().children.push_back(pid);
}
}  // namespace

std::string version() {
  return STUNTDRIVE_VERSION;
}
std::string identifier() {
  return S().identifier;
}
void SetIdentifier(std::string id) {
  S().identifier = std::move(id);
}

NetworkReachability internetReachability() {
  if (S().reachability) return *S().reachability;
  return HostHasNetwork() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
void SetInternetReachability(NetworkReachability r) {
  S().reachability = r;
}

bool IsOpenableUrl(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 10)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool scheme = lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("market://");
  if (!scheme) return false;
  // Read as unsigned so that bytes from 0x80 up do not turn negative and fall below 0x21.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;  // no blanks or control characters
  return true;
}

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Refused to open link '" + url + "': only http, https and market addresses are opened");
    return false;
  }
  if (S().opener)
    S().opener(url);
  else
    SpawnXdgOpen(url);
  return true;
}

void SetLinkOpener(std::function<void(const std::string&)> opener) {
  S().opener = std::move(opener);
}

void Quit() {
  Engine::Get().Quit();
}
bool neverSleep() {
  return S().neverSleep;
}
void SetNeverSleep(bool never) {
  S().neverSleep = never;
}

void Reset() {
  // Carried over the fresh State; otherwise the pids would be lost and finished children would
  // remain zombies.
  std::vector<pid_t> children = std::move(S().children);
  S() = State{};
  S().children = std::move(children);
}

}  // namespace engine::Application
