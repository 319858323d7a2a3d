#pragma once
// The runner's event stream: one JSON object a line, each starting with frame, t (real seconds since
// start) and kind. Log lines may come from other threads, so writing is locked.
#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace app {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class EventLog {
 public:
  // Writes to `out` (not owned), flushing after every line (standard output: someone may be reading live).
  explicit EventLog(std::ostream& out);
  // Opens `path` for writing; check ok().
  explicit EventLog(const std::string& path);

  bool ok() const { return out_ && out_->good(); }
  const std::string& error() const { return error_; }

  // The frame and real time stamped on later events; set by the main thread after each frame.
  void SetClock(long frame, double realSeconds);

  // `fields` come after frame, t and kind, in their order.
  void Emit(const std::string& kind, const OrderedJson& fields = OrderedJson::object());
  void Flush();

 private:
  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_ = nullptr;
  bool flushEachLine_ = false;
  std::string error_;
  std::mutex mutex_;
  std::atomic<long> frame_{0};
  std::atomic<double> t_{0};
};

// A float as JSON the way it reads in the game's code (0.8f prints 0.8, not 0.800000011920929);
// null when it is not finite.
Json FloatJson(float value);
Json FloatJson(double value);

}  // namespace app
