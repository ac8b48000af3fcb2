/*
 * Holds the state shared by the listener threads, the current settings and the request log, behind
 * one mutex, and parses the words and numbers that change it. Readers get copies, so nothing
 * refers to guarded data once the lock is gone. The mutex is not recursive: a callback given to
 * Change must not call the script's own methods.
 */
#include "tools/maker-services/service_script.h"

#include <charconv>

namespace mi::tools {

std::optional<TFailMode> ParseFailMode(std::string_view text) {
  if (text == "500") return TFailMode::Status500;
  if (text == "drop") return TFailMode::Drop;
  return std::nullopt;
}

std::optional<TAgreementMode> ParseAgreementMode(std::string_view text) {
  if (text == "ok") return TAgreementMode::Ok;
  if (text == "fail" || text == "503") return TAgreementMode::Fail503;
  if (text == "drop") return TAgreementMode::Drop;
  if (text == "blank") return TAgreementMode::Blank;
  return std::nullopt;
}

std::optional<long> ParseCount(std::string_view text) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12x", " 12" and "+12" are refused, as are negative numbers
  // and those too big for a long.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// initial_ is declared before settings_, so it is copied before the argument is moved from;
// swapping the members would break this.
TServiceScript::TServiceScript(TScriptSettings initial)
    : initial_(initial), settings_(std::move(initial)) {}

TScriptSettings TServiceScript::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool TServiceScript::TakeDownloadFailure() {
  std::lock_guard lock(mutex_);
  // Test and decrement share one lock, so with failNext at 1 only one of two simultaneous
  // downloads fails.
  if (settings_.download.failNext <= 0) return false;
  --settings_.download.failNext;
  return true;
}

void TServiceScript::Reset() {
  std::lock_guard lock(mutex_);
  settings_ = initial_;
  log_.clear();
}

void TServiceScript::Record(std::string_view method, std::string_view target,
                            std::size_t bodyLength) {
  std::string line;
  line.append(method).append(" ").append(target).append(" ").append(std::to_string(bodyLength));
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(line));
}

std::string TServiceScript::LogText() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& line : log_) text.append(line).append("\n");
  return text;
}

}  // namespace mi::tools
