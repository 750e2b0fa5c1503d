#pragma once

// The simulated engine core: settings by property URL (also of scan tasks and shields) and named UI values,
// both kept in the engine's persistent stores, the engine's state from its store, and the registered
// notification sink.

#include <atomic>
#include <string>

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
  DWORD GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) override;
  DWORD SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) override;
  DWORD GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) override;
  DWORD SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) override;
  DWORD GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) override;
  DWORD SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) override;
  DWORD GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) override;
  DWORD SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) override;
  DWORD GetStatus(BYTE* record, DWORD size) override;
  int32_t GetEdition() override;
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override;
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override;

  // kdwFreeZemro: the user is gone, so is its sink.
  void EndUse() { sink_ = nullptr; }

 private:
  // The bodies shared by the plain, task and provider forms; `url` has its markers resolved.
  DWORD CopyString(const std::string& url, LPWSTR buffer, DWORD size);
  DWORD ReadInt(const std::string& url, int32_t* value);
  DWORD ReadSetting(const std::string& url, std::string& value);
  DWORD WriteSetting(const std::string& url, const std::string& value);
  // A number of the engine's own state, from its store.
  int32_t StateValue(const char* key, int32_t fallback);

  SimulatedEngine& engine_;
  std::atomic<IZemroNotification*> sink_ = nullptr;
};

}  // namespace enginesim
