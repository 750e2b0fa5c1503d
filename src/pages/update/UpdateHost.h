#pragma once

// What the update page asks of the running application beyond its context: its one answer to which update runs
// and the remote-content page shown before a program update.

#include <cstdint>

class UpdateStatusQuery;

class UpdateHost {
 public:
  virtual ~UpdateHost() = default;

  virtual UpdateStatusQuery& UpdateStatus() = 0;
  // True when the page was shown and leads on to the update itself.
  [[nodiscard]] virtual bool ShowUpdateInterstitial(int32_t elementId) = 0;
};
