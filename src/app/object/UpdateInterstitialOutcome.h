#pragma once

// What became of the remote-content page shown before a program update: shown when its content loaded and its
// result came back; failed or never shown otherwise (dropped by the popup rules, no content, closed early).
// The application keeps one for as long as it lives, so a request the popup manager still holds never points
// at a gone object.

#include <cstdint>

#include "notify/core/ZmPopupEventHandler.h"

class ZmPopupManager;

class UpdateInterstitialOutcome final : public ZmPopupEventHandler {
 public:
  // Shows the remote-content element's page through the popup manager, not deferrable, with this object as its
  // handler; true when it was shown.
  [[nodiscard]] bool Show(ZmPopupManager& popups, int32_t elementId);
  void Reset() { shown_ = false; }
  bool Shown() const { return shown_; }

  void OnResult(const ZmPopupResult& result, int reserved) override;
  void OnClosed(int reason) override;

 private:
  bool shown_ = false;
};
