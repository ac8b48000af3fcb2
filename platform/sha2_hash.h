#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mi::platform {

enum class TSha2 { k256, k384, k512 };

// A running SHA-2 hash: the system's (BCrypt) on Windows, OpenSSL's on
// Linux. A hash that could not start or update says so at Finish.
class TSha2Hash {
 public:
  explicit TSha2Hash(TSha2 algorithm = TSha2::k256);
  ~TSha2Hash();
  TSha2Hash(TSha2Hash&&) noexcept;
  TSha2Hash& operator=(TSha2Hash&&) noexcept;

  void Update(std::string_view bytes);
  // The digest, once; none when the hash failed on the way.
  std::optional<std::string> Finish();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace mi::platform
