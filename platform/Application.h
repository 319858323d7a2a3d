#pragma once
// Application services: version, identifier, network reachability, links, quit, screen sleep.
#include <functional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {

std::string version();
std::string identifier();  // the package identifier; empty when the platform has none
void SetIdentifier(std::string id);

NetworkReachability internetReachability();
// Fixes the answer (tests, the runner's `net on|off`); without it the host's interfaces decide.
void SetInternetReachability(NetworkReachability r);

// Opens an http, https or market address with the host's handler. Anything else is refused and
// logged; the address never passes through a shell. Returns whether it was handed on.
bool OpenURL(const std::string& url);
bool IsOpenableUrl(const std::string& url);
// Who opens links: the desktop spawns xdg-open, the runner writes a `link` event.
void SetLinkOpener(std::function<void(const std::string&)> opener);

void Quit();
bool neverSleep();
void SetNeverSleep(bool never);

// Back to how the process started: the default identifier, reachability from the host, links
// through xdg-open, sleep allowed. Children already spawned are still reaped.
void Reset();

}  // namespace Application

}  // namespace engine
