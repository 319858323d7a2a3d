#include "app/Events.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace app {

EventLog::EventLog(std::ostream& out) : out_(&out), flushEachLine_(true) {}

EventLog::EventLog(const std::string& path) : file_(std::make_unique<std::ofstream>(path, std::ios::binary)) {
  if (*file_)
    out_ = file_.get();
  else
    error_ = "cannot write the events file '" + path + "': " + std::strerror(errno);
}

void EventLog::SetClock(long frame, double realSeconds) {
  frame_ = frame;
  t_ = realSeconds;
}

void EventLog::Emit(const std::string& kind, const OrderedJson& fields) {
  OrderedJson line = OrderedJson::object();
  line["frame"] = frame_.load();
  // Milliseconds are plenty at 60 frames a second and keep the lines short.
  line["t"] = std::round(t_.load() * 1000.0) / 1000.0;
  line["kind"] = kind;
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (it.key() != "frame" && it.key() != "t" && it.key() != "kind") line[it.key()] = it.value();
  // Log lines can hold any bytes; bad UTF-8 is replaced rather than losing the line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  if (!out_) return;
  *out_ << text << '\n';
  if (flushEachLine_) out_->flush();
}

void EventLog::Flush() {
  std::lock_guard lock(mutex_);
  if (out_) out_->flush();
}

Json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  // fmt prints the shortest text that reads back as the same float.
  return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

Json FloatJson(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

}  // namespace app
