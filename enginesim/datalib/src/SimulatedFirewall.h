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
  // Notifications: the registered sink, null before registration.
  IZfwNotification* NotificationSink() const { return sink_; }
  DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD reserved) override;
  DWORD SetPropertyString(LPCWSTR url, LPCWSTR value, DWORD reserved) override;
  DWORD GetPropertyInt(LPCWSTR url, int32_t* value) override;
  BOOL IsEnabled() override;
  DWORD Enable(BOOL on) override;
  DWORD GetMode(DWORD* mode) override;
  DWORD BeginChanges() override;
  DWORD CommitChanges() override;
  // Shield control (SimulatedShieldControl.cpp).
  DWORD Disable(DWORD permanent) override;
  DWORD GetState() override;
  DWORD SetPropertyInt(LPCWSTR url, int32_t value, DWORD reserved) override;
  DWORD SetCurrentProfile(const BYTE* record) override;
  // Profiles, friends and packet rules (SimulatedFirewallNetworks.cpp).
  DWORD GetProfiles(BYTE** records, DWORD* count, int32_t* current) override;
  void FreeProfiles(BYTE* records) override;
  DWORD SetProfiles(const BYTE* records, DWORD count) override;
  DWORD GetCurrentProfile(DWORD* flag, BYTE* record) override;
  DWORD SetMode(DWORD mode) override;
  LPWSTR GetFriends() override;
  void FreeText(LPWSTR text) override;
  DWORD SetFriends(LPCWSTR text) override;
  DWORD GetPacketRules(zfw::PacketRule** records, DWORD* count, GUID owner) override;
  void FreePacketRules(zfw::PacketRule* records, DWORD count) override;
  DWORD SetPacketRules(const zfw::PacketRule* records, DWORD count, GUID owner) override;
  // The safe-browsing desktop's switch (SimulatedCoreUiExtensions.cpp).
  DWORD AddApplicationRule(LPCWSTR name, LPCWSTR path, LPCWSTR vendor, DWORD direction, DWORD action) override;
  Zfw::CZfwApplication* OpenApplication(DWORD word1, DWORD word2, DWORD word3, DWORD word4) override;
  void ReleaseApplication(Zfw::CZfwApplication* application) override;

 private:
  SimulatedEngine& engine_;
  std::atomic<IZfwNotification*> sink_ = nullptr;
};

}  // namespace enginesim
