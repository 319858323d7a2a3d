/*
 * Turns analytics calls into JSON events, appends them to a local file and passes them to
 * observers. Design, progression and resource events go through Accept, which drops them until
 * Initialize has run; custom events go straight to Deliver. Deliver is the common end of the path:
 * it stamps the time, writes the line and then notifies. The service belongs to the engine, while
 * the observer list belongs to the process.
 */
#include "platform/analytics/Analytics.h"

#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Observers.h"

namespace engine {

namespace {
// Engine-owned, so every fresh engine (each test) starts with a new, uninitialised service.
class AnalyticsHolder final : public System {
 public:
  std::unique_ptr<Analytics> installed;
  LocalAnalytics local;
};

// A function static outlives each engine, so an observer stays registered across engines until it
// is removed.
Observers<const nlohmann::json&>& EventObservers() {
  static Observers<const nlohmann::json&> observers;
  return observers;
}
}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Undefined";
}

const char* ToString(ResourceFlowType flow) {
  return flow == ResourceFlowType::Source ? "Source" : "Sink";
}

Analytics& Analytics::Get() {
  auto& holder = Engine::Get().GetOrCreateSystem<AnalyticsHolder>();
  if (holder.installed) return *holder.installed;
  return holder.local;
}

void Analytics::Install(std::unique_ptr<Analytics> service) {
  // Replacing a service destroys the previous one, so a reference kept from Get must not be used
  // after this call.
  Engine::Get().GetOrCreateSystem<AnalyticsHolder>().installed = std::move(service);
}

int Analytics::AddObserver(std::function<void(const nlohmann::json&)> observer) {
  return EventObservers().Add(std::move(observer));
}
void Analytics::RemoveObserver(int id) {
  EventObservers().Remove(id);
}
void Analytics::RemoveAllObservers() {
  EventObservers().Clear();
}

// Lets an installed service reach the same observers, whose list is private to this file.
void Analytics::Notify(const nlohmann::json& event) {
  EventObservers().Notify(event);
}

LocalAnalytics::LocalAnalytics() = default;

std::string LocalAnalytics::FilePath() {
  return (Files::DataFolder() / "analytics.jsonl").string();
}

void LocalAnalytics::Initialize() {
  // A repeated call does nothing, so the log line appears once per service.
  if (initialized_) return;
  initialized_ = true;
  Log::Info("Analytics: initialised, events go to " + FilePath());
}

// Returns whether the caller may deliver; when it may not, the warning names the event that was
// lost.
bool LocalAnalytics::Accept(const std::string& kind, const std::string& what) {
  if (initialized_) return true;
  Log::Warning("Analytics: " + kind + " event '" + what + "' not sent: the analytics service is not initialised");
  return false;
}

void LocalAnalytics::NewDesignEvent(const std::string& eventName) {
  if (!Accept("design", eventName)) return;
  Deliver({{"type", "design"}, {"event", eventName}});
}

void LocalAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                         const std::string& progression02) {
  if (!Accept("progression", progression01 + ":" + progression02)) return;
  Deliver({{"type", "progression"},
           {"status", ToString(status)},
           {"progression01", progression01},
           {"progression02", progression02}});
}

void LocalAnalytics::NewResourceEvent(ResourceFlowType flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
  if (!Accept("resource", itemType)) return;
  // The amount is widened from float to double in the JSON, so 0.1f is written as
  // 0.10000000149011612.
  Deliver({{"type", "resource"},
           {"flow", ToString(flow)},
           {"currency", currency},
           {"amount", amount},
           {"itemType", itemType},
           {"itemId", itemId}});
}

void LocalAnalytics::CustomEvent(const std::string& eventName) {
  Deliver({{"type", "custom"}, {"event", eventName}});
}

// The compact dump escapes line breaks inside strings, which keeps one event on one line.
// Observers get the event with its time added, whether or not the write worked.
void LocalAnalytics::Deliver(nlohmann::json event) {
  event["time"] = Clock::Now().ToString();
  // Invalid UTF-8 in a name must not stop the line from being written.
  const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!Files::Append(FilePath(), line + '\n')) {
    // Logs once for each run of failures, as a success re-arms it: fail, fail, success, fail gives
    // two errors.
    if (!writeFailed_) Log::Error("Analytics: cannot write " + FilePath() + "; events are not kept");
    writeFailed_ = true;
  } else {
    writeFailed_ = false;
  }
  Notify(event);
}

}  // namespace engine
