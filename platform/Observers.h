#pragma once
// A list of observers with ids, for the engine's process-wide notifications (files written,
// prefabs made, voices started, analytics events). Each subscriber removes only its own, so the
// runner and a test never overwrite each other's.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Observers {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns the id for Remove; an empty function is not added (id 0).
  int Add(Fn fn) {
    if (!fn) return 0;
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    list_.emplace_back(id, std::move(fn));
    return id;
  }
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(list_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
  }
  // Calls every observer in the order they were added. Works on a copy, so an observer may add or
  // remove observers while it is told.
  void Notify(Args... args) const {
    std::vector<std::pair<int, Fn>> copy;
    {
      std::lock_guard lock(mutex_);
      if (list_.empty()) return;
      copy = list_;
    }
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Fn>> list_;
  int nextId_ = 1;
};

}  // namespace engine
