// Result<T>: a value or an error text. Errors are values in TovrelKit: no exception
// crosses a module boundary, and the service binding turns an error into the call's
// error text unchanged.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace tovrel {

namespace detail {
// Ends the process with the error text on standard error: reading the value of a failed
// Result is a broken contract, not an error to handle.
[[noreturn]] inline void failedValueAccess(const std::string& error) {
  std::fprintf(stderr, "value() of a failed Result: %s\n", error.c_str());
  std::abort();
}
}  // namespace detail

// The error side of a Result: the text that the user (or the calling page) sees.
struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: implicit by design
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT: implicit by design

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // REQUIRES: ok(). Checked in every build: on an error the process ends (abort) with the
  // error text, instead of throwing past the caller.
  const T& value() const& {
    checkOk();
    return *std::get_if<0>(&state_);
  }
  T& value() & {
    checkOk();
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    checkOk();
    return std::move(*std::get_if<0>(&state_));
  }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  // REQUIRES: !ok().
  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  void checkOk() const {
    if (!ok()) detail::failedValueAccess(std::get_if<1>(&state_)->text);
  }

  std::variant<T, Failure> state_;
};

// Result<void>: success or an error text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), error_(std::move(failure.text)) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace tovrel
