/*
 * Hands each log line to the registered sinks in the order they were added. One mutex guards the
 * list, and Write calls the sinks from a copy taken under it.
 */
#include "platform/Log.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine::Log {

namespace {
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, Sink>> sinks;
  int nextId = 1;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

void Write(LogLevel level, std::string_view text) {
  std::vector<std::pair<int, Sink>> sinks;
  {
    std::lock_guard lock(Reg().mutex);
    // Calling the sinks after the lock is released lets a sink log or remove itself without
    // deadlock. A sink removed meanwhile by another thread may still get this line.
    sinks = Reg().sinks;
  }
  for (auto& [id, sink] : sinks) sink(level, text);
}

void Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

int AddSink(Sink sink) {
  std::lock_guard lock(Reg().mutex);
  const int id = Reg().nextId++;
  Reg().sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  std::lock_guard lock(Reg().mutex);
  std::erase_if(Reg().sinks, [id](const auto& p) { return p.first == id; });
}

void RemoveAllSinks() {
  std::lock_guard lock(Reg().mutex);
  // nextId is kept, so an old id cannot remove a sink added later.
  Reg().sinks.clear();
}

}  // namespace engine::Log
