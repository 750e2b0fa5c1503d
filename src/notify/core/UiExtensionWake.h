#pragma once

// The UI-extension poller as those who have the engine reload the extensions use it.

class UiExtensionWake {
 public:
  virtual ~UiExtensionWake() = default;

  // Polls at once and restarts the time until the next reload check, as after a reload of the extensions.
  virtual void Wake() = 0;
};
