#pragma once

// The simulated engine core: settings by property URL and named UI values, both kept in the engine's
// persistent stores, and the registered notification sink.

#include <atomic>

#include "engine/IZemroCore.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedCore final : public IZemroCore {
 public:
  explicit SimulatedCore(SimulatedEngine& engine) : engine_(engine) {}

  DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) override;
  DWORD Disconnect() override;
  DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) override;
  DWORD SetPropertyString(LPCWSTR url, LPCWSTR value) override;
  DWORD GetPropertyInt(LPCWSTR url, int32_t* value) override;
  DWORD SetPropertyInt(LPCWSTR url, int32_t value) override;
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override;
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override;

  // kdwFreeZemro: the user is gone, so is its sink.
  void EndUse() { sink_ = nullptr; }

 private:
  DWORD ReadSetting(LPCWSTR url, std::string& value);
  DWORD WriteSetting(LPCWSTR url, const std::string& value);

  SimulatedEngine& engine_;
  std::atomic<IZemroNotification*> sink_ = nullptr;
};

}  // namespace enginesim
