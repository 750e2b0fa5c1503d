#pragma once

// The base of every popup request the application's popup scheduler copies, queues and shows. `kind` tells
// the concrete record, so whoever deletes one deletes it as that type.

#include <cstdint>
#include <memory>

#include "crt/WinTypes.h"

class ZmPopupEventHandler;

inline constexpr int32_t kPopupKindRemoteContent = 0;
inline constexpr int32_t kPopupKindMessage = 1;

class ZmPopupParams {
 public:
  virtual ~ZmPopupParams() = default;

  virtual std::unique_ptr<ZmPopupParams> Clone() const = 0;

  // Nonzero: the scheduler may hold the request until a popup may be shown.
  int32_t deferrable = 0;
  int32_t kind = kPopupKindRemoteContent;
  ZmPopupEventHandler* eventHandler = nullptr;
  BYTE showInSilentMode = 0;
  // Nonzero: a child-frame popup shows its remote content whatever the content's display counter says.
  BYTE ignoreContentCounter = 0;

 protected:
  ZmPopupParams() = default;
  explicit ZmPopupParams(int32_t popupKind) : kind(popupKind) {}
  ZmPopupParams(const ZmPopupParams&) = default;
  ZmPopupParams& operator=(const ZmPopupParams&) = default;
};
