#pragma once

// What a requester of a popup or remote-content dialog hears back. The requester owns the object; every copy
// of its request only points at it.

#include <variant>

#include "crt/WinTypes.h"
#include "mfc/CString.h"

class ZmPopupParams;

// Reasons given to OnClosed.
inline constexpr int kPopupClosedShowError = 1;
inline constexpr int kPopupClosedNoResult = 2;
inline constexpr int kPopupClosedWithoutBody = 3;
inline constexpr int kPopupClosedUrlFailed = 4;

// A message popup ends with the text its window filled in, a remote-content dialog with its result code.
using ZmPopupResult = std::variant<CString, INT_PTR>;

class ZmPopupEventHandler {
 public:
  virtual ~ZmPopupEventHandler() = default;

  // Asked before a queued request is shown.
  virtual bool CanShow(const ZmPopupParams& /*request*/) { return true; }
  // `reserved` is always 0.
  virtual void OnResult(const ZmPopupResult& /*result*/, int /*reserved*/) {}
  virtual void OnClosed(int reason) = 0;
};
