#pragma once
// What an operation that can fail for reasons outside the program gives back: its value, or the
// reason it failed (by default a one-line text for the player or the log).
//
//   Result<std::string> text = Files::ReadAll(path);
//   if (!text) return Error{"settings: " + text.error()};
//   Use(*text);
//
// `Result<void>` is success or a reason. There is no way to read a value out of a failed result
// without asking first: `*` and `value()` on a failure are a programming error.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// The failure side, so that `return Error{"..."};` reads as what it is.
template <class E = std::string>
struct Error {
  E reason;
};
template <class E>
Error(E) -> Error<E>;
Error(const char*)->Error<std::string>;

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor): a value is a success
  Result(Error<E> failure) : error_(std::move(failure.reason)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return *value_;
  }
  const T& value() const& {
    assert(ok());
    return *value_;
  }
  T&& value() && {
    assert(ok());
    return std::move(*value_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }

  // The reason; empty (default) on success.
  const E& error() const { return error_; }

 private:
  std::optional<T> value_;
  E error_{};
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(Error<E> failure) : ok_(false), error_(std::move(failure.reason)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const { return error_; }

 private:
  bool ok_ = true;
  E error_{};
};

}  // namespace engine
