#pragma once

// The simulated firewall part of the engine: its settings and mode live in the engine's store.

#include <atomic>

#include "engine/interfaces/IZemroFirewall.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedFirewall final : public IZemroFirewall {
 public:
  explicit SimulatedFirewall(SimulatedEngine& engine) : engine_(engine) {}

  DWORD RegisterNotification(IZfwNotification* sink) override;
  DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD reserved) override;
  DWORD SetPropertyString(LPCWSTR url, LPCWSTR value, DWORD reserved) override;
  DWORD GetPropertyInt(LPCWSTR url, int32_t* value) override;
  BOOL IsEnabled() override;
  DWORD GetMode(DWORD* mode) override;
  DWORD BeginChanges() override;
  DWORD CommitChanges() override;

 private:
  SimulatedEngine& engine_;
  std::atomic<IZfwNotification*> sink_ = nullptr;
};

}  // namespace enginesim
