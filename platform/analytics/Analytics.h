#pragma once
// The analytics service: design, progression and resource events of the analytics SDK, and the
// engine's own custom events. The local implementation appends every delivered event as one JSON
// line to DataFolder()/analytics.jsonl. Main thread only.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlowType { Source, Sink };

const char* ToString(ProgressionStatus status);  // "Start", "Complete", "Fail"
const char* ToString(ResourceFlowType flow);     // "Source", "Sink"

class Analytics {
 public:
  virtual ~Analytics() = default;

  // The service in use: the local one, made fresh with each engine, unless one was installed.
  static Analytics& Get();
  // Puts another service in place (tests, a real backend); nullptr goes back to the local one.
  static void Install(std::unique_ptr<Analytics> service);
  // Observers told of every delivered event (the runner's `analytics` events, tests). Process-wide;
  // AddObserver returns the id for RemoveObserver.
  static int AddObserver(std::function<void(const nlohmann::json& event)> observer);
  static void RemoveObserver(int id);
  static void RemoveAllObservers();

  // The SDK events are delivered only after Initialize; earlier ones are reported on the log and
  // dropped, as the SDK does. Custom events belong to the engine's service and need no set-up.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void NewDesignEvent(const std::string& eventName) = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                   const std::string& progression02) = 0;
  virtual void NewResourceEvent(ResourceFlowType flow, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId) = 0;
  virtual void CustomEvent(const std::string& eventName) = 0;

 protected:
  static void Notify(const nlohmann::json& event);
};

// Appends to a JSON-lines file; a file that cannot be written is reported once on the log and the
// events still reach the observer.
class LocalAnalytics : public Analytics {
 public:
  LocalAnalytics();
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void NewDesignEvent(const std::string& eventName) override;
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                           const std::string& progression02) override;
  void NewResourceEvent(ResourceFlowType flow, const std::string& currency, float amount, const std::string& itemType,
                        const std::string& itemId) override;
  void CustomEvent(const std::string& eventName) override;

  // DataFolder()/analytics.jsonl
  static std::string FilePath();

 private:
  bool Accept(const std::string& kind, const std::string& what);
  void Deliver(nlohmann::json event);
  bool initialized_ = false;
  bool writeFailed_ = false;
};

}  // namespace engine
