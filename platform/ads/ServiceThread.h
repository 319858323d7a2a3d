#pragma once
// The thread on which the local services (the house-ad network, the local store) raise their events,
// as a real SDK does. Work is handed over in batches and the caller waits for each batch, so the
// events of a run come in the same order every time while still being raised off the main thread.
// Due work is kept by real time; the owner hands over what is due once a frame.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ServiceThread {
 public:
  ServiceThread();
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  // Runs `job` on the worker after `delay` seconds of real time (at the first RunDue after that).
  void After(double now, double delay, std::function<void()> job);
  // Runs every job that is due at `now` on the worker, in the order they were added, and waits.
  void RunDue(double now);
  // True on the worker thread.
  bool OnWorker() const { return std::this_thread::get_id() == worker_.get_id(); }

 private:
  struct Due {
    double at;
    long order;
    std::function<void()> job;
  };
  void Loop();

  std::mutex dueMutex_;  // After may be called from a job, on the worker
  std::vector<Due> due_;
  long nextOrder_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::function<void()>> batch_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine
