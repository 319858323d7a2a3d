/*
 * Holds jobs until their due time, then runs each due batch on one worker while the caller of
 * RunDue waits. After only queues; nothing runs until RunDue is called. The busy_ flag passes the
 * batch to the worker and its completion back.
 */
#include "platform/ads/ServiceThread.h"

#include <algorithm>

namespace engine {

ServiceThread::ServiceThread() : worker_([this] { Loop(); }) {}

ServiceThread::~ServiceThread() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep. Jobs not yet handed over are dropped.
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ServiceThread::After(double now, double delay, std::function<void()> job) {
  std::lock_guard lock(dueMutex_);
  due_.push_back({now + delay, nextOrder_++, std::move(job)});
}

void ServiceThread::RunDue(double now) {
  // Jobs may add jobs: those wait for the next hand-over.
  std::vector<Due> ready;
  {
    std::lock_guard dueLock(dueMutex_);
    // Moves the jobs still to wait to the front; one due exactly at `now` counts as ready.
    auto split = std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now; });
    std::move(split, due_.end(), std::back_inserter(ready));
    due_.erase(split, due_.end());
  }
  if (ready.empty()) return;
  // Order of adding wins over due time: a job added first with delay 0.3 runs before a later one
  // with 0.05 when both are ready.
  std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.order < b.order; });
  std::unique_lock lock(mutex_);
  for (Due& d : ready) batch_.push_back(std::move(d.job));
  busy_ = true;
  wake_.notify_all();
  // RunDue must not be called from a job: the worker would wait here for itself. dueMutex_ is
  // already released, so jobs can call After.
  done_.wait(lock, [this] { return !busy_; });
}

void ServiceThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || busy_; });
    if (stop_) return;
    std::vector<std::function<void()>> jobs;
    jobs.swap(batch_);
    lock.unlock();
    // Run without the lock held. A job must not throw, since an exception leaving the thread ends
    // the process.
    for (auto& job : jobs) job();
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

}  // namespace engine
