#pragma once

// The simulated firewall part of the engine.

#include <atomic>

#include "engine/IZemroFirewall.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedFirewall final : public IZemroFirewall {
 public:
  explicit SimulatedFirewall(SimulatedEngine& engine) : engine_(engine) {}

  DWORD RegisterNotification(IZfwNotification* sink) override;

 private:
  SimulatedEngine& engine_;
  std::atomic<IZfwNotification*> sink_ = nullptr;
};

}  // namespace enginesim
