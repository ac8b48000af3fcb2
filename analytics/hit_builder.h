#pragma once

#include <cstdint>
#include <string>

namespace mi::analytics {

// The kind of a hit; its wire text goes into "t".
enum class THitType : std::uint8_t {
  htPageview, htScreenView, htEvent, htTransaction, htItem, htSocial, htException, htTiming
};

// Event actions; the wire text of each is its name.
enum class TActionTypes : std::uint8_t {
  atOpen, atClose, atStartApp, atCloseApp, atDBVersion, atDBConnection,
  atAppState, atException, atModule, atCount, atMiniInstaller
};

// One hit of the collect protocol (version 1): a plain value holder that
// renders itself as the address the sender posts. Texts are UTF-8.
class THitBuilder {
 public:
  // collectHost is host[:port] of the collect endpoint; the build's by default.
  THitBuilder(std::string trackId, std::string clientId, std::string collectHost = DefaultCollectHost());

  THitBuilder& SetHitType(THitType value);
  THitBuilder& SetApplicationID(std::string value);
  THitBuilder& SetApplicationName(std::string value);
  THitBuilder& SetApplicationVersion(std::string value);
  THitBuilder& SetEventCategory(std::string value);
  THitBuilder& SetEventAction(TActionTypes value);
  THitBuilder& SetEventLabel(std::string value);
  THitBuilder& SetEventValue(std::int32_t value);
  THitBuilder& SetExceptionDescription(std::string value);
  THitBuilder& SetIsExceptionFatal(bool value);

  // The encoded request address; the same text on every call.
  std::string BuildUrl() const;

  static std::string DefaultCollectHost();

 private:
  std::string GetHitTypeName() const;
  std::string GetEventActionName() const;

  std::string FCollectHost;
  std::string FTrackID;
  std::string FClientID;
  THitType FHitType = THitType::htEvent;
  std::string FApplicationID;
  std::string FApplicationName;
  std::string FApplicationVersion;
  std::string FEventCategory;
  TActionTypes FEventAction = TActionTypes::atOpen;
  std::string FEventLabel;
  std::int32_t FEventValue = 1;
  std::string FExceptionDescription;
  std::int32_t FIsExceptionFatal = 0;
};

// Encodes the query of a collect address as the service expects it: cut at
// the first "#", codes 33..128 kept but for fourteen reserved characters,
// everything else as upper-case %XX of its UTF-8 bytes.
std::string EncodeCollectAddress(const std::string& address);

}  // namespace mi::analytics
