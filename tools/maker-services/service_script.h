#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mi::tools {

// How a scripted download failure shows itself to the client.
enum class TFailMode { Status500, Drop };

// What the two agreement pages answer.
enum class TAgreementMode { Ok, Fail503, Drop, Blank };

struct TDownloadScript {
  int failNext = 0;                 // the next N downloads fail
  TFailMode failMode = TFailMode::Status500;
  std::size_t bytesPerSecond = 0;   // 0: as fast as the socket takes it
  int delayMs = 0;                  // before the reply starts
  std::string file;                 // the setup served
};

struct TScriptSettings {
  std::optional<std::string> linkReply;  // none: the built-in answer
  TDownloadScript download;
  TAgreementMode agreements = TAgreementMode::Ok;
};

std::optional<TFailMode> ParseFailMode(std::string_view text);
std::optional<TAgreementMode> ParseAgreementMode(std::string_view text);
std::optional<long> ParseCount(std::string_view text);  // decimal, >= 0

// Parses a count no larger than `max` into `target`; returns an error or "".
template <typename T>
std::string AssignCount(std::string_view name, std::string_view text, long max, T& target) {
  auto value = ParseCount(text);
  if (!value || *value > max) return "bad number for " + std::string(name);
  target = static_cast<T>(*value);
  return "";
}

// What the services are told to do, and what they have received. Shared by
// every listener thread, so every access takes the lock.
class TServiceScript {
 public:
  explicit TServiceScript(TScriptSettings initial);

  TScriptSettings Settings() const;
  template <typename Edit>
  void Change(Edit&& change) {
    std::lock_guard lock(mutex_);
    change(settings_);
  }
  // True when this download is one of the scripted failures; counts it.
  bool TakeDownloadFailure();
  // Back to the settings of the command line, with an empty log.
  void Reset();

  void Record(std::string_view method, std::string_view target, std::size_t bodyLength);
  std::string LogText() const;  // one line per request

 private:
  mutable std::mutex mutex_;
  const TScriptSettings initial_;
  TScriptSettings settings_;
  std::vector<std::string> log_;
};

}  // namespace mi::tools
