#pragma once

// What a requester of a popup or remote-content dialog hears back. The requester owns the object; every copy
// of its request only points at it.

// Reasons given to OnClosed.
inline constexpr int kPopupClosedNoResult = 2;
inline constexpr int kPopupClosedWithoutBody = 3;

class ZmPopupEventHandler {
 public:
  virtual ~ZmPopupEventHandler() = default;

  virtual void OnClosed(int reason) = 0;
};
