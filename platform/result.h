#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace mi::platform {

// How the platform and transport layers report a failure: a readable text,
// as the user may see it, and the layer's own code where it has one (errno,
// a WinInet number); 0 without.
//
// An operation that can fail returns TStatus, or TResult<T> when it yields a
// value; both must be looked at. Lookups and parsers that merely find
// nothing return std::optional instead: there is no reason to tell.
struct TError {
  std::string text;
  int code = 0;
};

// "<what>: <the system's text for err>", with err as the code.
inline TError ErrnoError(const std::string& what, int err) {
  return {what + ": " + std::system_category().message(err), err};
}

// Success, or why not. Default-constructed it is a success.
class [[nodiscard]] TStatus {
 public:
  TStatus() = default;
  TStatus(TError error) : error_(std::move(error)), failed_(true) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  // Only meaningful when !Ok().
  const TError& Error() const { return error_; }
  const std::string& ErrorText() const { return error_.text; }
  int ErrorCode() const { return error_.code; }

 private:
  TError error_;
  bool failed_ = false;
};

// A value, or why there is none.
template <class T>
class [[nodiscard]] TResult {
 public:
  TResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  TResult(TError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  // Only when Ok().
  const T& Value() const& { return std::get<0>(state_); }
  T& Value() & { return std::get<0>(state_); }
  T&& Value() && { return std::get<0>(std::move(state_)); }
  const T* operator->() const { return &Value(); }
  T* operator->() { return &Value(); }
  const T& operator*() const& { return Value(); }
  T& operator*() & { return Value(); }

  // Only when !Ok().
  const TError& Error() const { return std::get<1>(state_); }
  const std::string& ErrorText() const { return Error().text; }
  int ErrorCode() const { return Error().code; }
  // Not "Status": Xlib defines that name as a macro.
  TStatus ToStatus() const { return Ok() ? TStatus() : TStatus(Error()); }

 private:
  std::variant<T, TError> state_;
};

}  // namespace mi::platform
