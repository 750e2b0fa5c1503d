#pragma once

// The base of every popup request the application's popup scheduler copies, queues and shows. `kind` tells
// the concrete record, so whoever deletes one deletes it as that type.

#include <cstdint>
#include <memory>

#include "crt/WinTypes.h"

class ZmPopupEventHandler;

inline constexpr int32_t kPopupKindRemoteContent = 0;

class ZmPopupParams {
 public:
  virtual ~ZmPopupParams() = default;

  virtual std::unique_ptr<ZmPopupParams> Clone() const = 0;

  int32_t deferrable = 0;
  int32_t kind = kPopupKindRemoteContent;
  ZmPopupEventHandler* eventHandler = nullptr;
  BYTE showInSilentMode = 0;
  BYTE ignoreContentCounter = 0;

 protected:
  ZmPopupParams() = default;
  ZmPopupParams(const ZmPopupParams&) = default;
  ZmPopupParams& operator=(const ZmPopupParams&) = default;
};
