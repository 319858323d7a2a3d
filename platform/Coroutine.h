#pragma once
// Coroutines for sequences: a behaviour writes a timed sequence as one function with co_await.
//
//   engine::Coroutine Blink() {
//     co_await engine::Wait(0.5f);          // game time: stretches with the time scale
//     co_await engine::WaitRealtime(1.0f);  // real time
//     co_await engine::NextFrame();
//     co_await engine::Until([&] { return done; });
//     co_await OtherSequence();            // runs it to its end first
//   }
//
// Started with Behaviour::StartCoroutine; it runs at once up to its first co_await and then is
// resumed by the frame loop. It ends with its object: destroying or deactivating the object
// destroys the coroutine frame without resuming it.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct WaitCondition {
  enum class Kind { None, NextFrame, GameTime, RealTime, Predicate, Child } kind = Kind::None;
  double until = 0;  // game or real time at which to resume
  std::function<bool()> predicate;
};

class Coroutine {
 public:
  struct promise_type {
    WaitCondition wait;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // the game throws nothing across a frame
    // co_await of another coroutine: the engine runs the child; this one waits for it.
    auto await_transform(Coroutine child);
    template <class A>
    A&& await_transform(A&& a) {
      return static_cast<A&&>(a);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();
// Starts `child` as a routine owned by whoever runs `parent`; returns its done flag.
std::shared_ptr<bool> StartChildRoutine(Coroutine::Handle parent, Coroutine child);

struct ConditionAwaiter {
  WaitCondition condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) noexcept { h.promise().wait = std::move(condition); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline auto Coroutine::promise_type::await_transform(Coroutine child) {
  struct ChildAwaiter {
    Coroutine child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) {
      auto done = detail::StartChildRoutine(h, std::move(child));
      h.promise().wait = {WaitCondition::Kind::Predicate, 0, [done] { return *done; }};
    }
    void await_resume() const noexcept {}
  };
  return ChildAwaiter{std::move(child)};
}

// Resume after `seconds` of game time (scaled by the time scale).
inline detail::ConditionAwaiter Wait(double seconds) {
  return {{WaitCondition::Kind::GameTime, detail::GameTimeNow() + seconds, {}}};
}
// Resume after `seconds` of real time.
inline detail::ConditionAwaiter WaitRealtime(double seconds) {
  return {{WaitCondition::Kind::RealTime, detail::RealTimeNow() + seconds, {}}};
}
// Resume in the next frame.
inline detail::ConditionAwaiter NextFrame() {
  return {{WaitCondition::Kind::NextFrame, 0, {}}};
}
// Resume in the first later frame in which `predicate` is true (checked once a frame).
inline detail::ConditionAwaiter Until(std::function<bool()> predicate) {
  return {{WaitCondition::Kind::Predicate, 0, std::move(predicate)}};
}

}  // namespace engine
