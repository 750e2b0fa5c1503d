#pragma once

// The simulated firewall part of the engine: its settings and mode live in the engine's store.

#include <atomic>
#include <mutex>
#include <string>

#include "AppInfoLists.h"
#include "ConnectionTable.h"
#include "RuleSet.h"
#include "engine/interfaces/IZemroFirewall.h"

namespace enginesim {

class SimulatedEngine;

// Beside the engine's stores: a JSON array of connection descriptions the firewall starts with.
inline constexpr const char* kSeedConnectionsFileName = "connections.json";
// Beside them too: the application rules the firewall starts with, as RuleSet::Read takes them.
inline constexpr const char* kSeedRulesFileName = "rules.json";
inline constexpr const char* kAddConnectionStep = "AddConnection";
inline constexpr const char* kChangeConnectionStep = "ChangeConnection";
inline constexpr const char* kRemoveConnectionStep = "RemoveConnection";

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
  // The application rules page (SimulatedFirewallApplications.cpp).
  DWORD GetAppGroupCount(DWORD* count) override;
  DWORD GetAppGroupGuids(GUID* guids, DWORD count) override;
  Zfw::CZfwAppGroup* OpenAppGroup(const GUID& guid) override;
  void ReleaseAppGroup(Zfw::CZfwAppGroup* group) override;
  DWORD GetGroupAppGuids(const GUID& group, GUID* guids, DWORD count) override;
  DWORD StoreApplication(Zfw::CZfwApplication* application) override;
  // Changes of the rule set and the lists of applications (SimulatedFirewallRuleChanges.cpp).
  Zfw::CZfwApplication* CreateApplication(LPCWSTR name, LPCWSTR description) override;
  DWORD DeleteApplication(const GUID& application) override;
  Zfw::CZfwAppGroup* CreateAppGroup(LPCWSTR name, LPCWSTR description) override;
  DWORD DeleteAppGroup(const GUID& group) override;
  DWORD AddAppToGroup(const GUID& group, const GUID& application) override;
  DWORD RemoveAppFromGroup(const GUID& group, const GUID& application) override;
  DWORD SaveRules() override;
  Zfw::CZfwAppInfoList* GetBlockedApplications(DWORD flags) override;
  Zfw::CZfwAppInfoList* GetAllowedApplications(DWORD flags) override;
  Zfw::CZfwAppInfoList* GetApplicationList(DWORD flags) override;
  // What an opened group asks of the rule set: renaming is journaled as "AppGroup::SetName".
  DWORD RenameAppGroup(const GUID& group, const std::u16string& name);
  DWORD NumberOfApps(const GUID& group);
  // A list replaced as tests and scenarios do it: `step` one of AppInfoLists.h's steps, `description` as
  // AppInfoLists::ReadList takes it; journaled as "ApplicationLists:<step>". 87 for what does not read.
  DWORD ChangeApplicationLists(const std::string& step, const std::string& description);
  // The connections page (SimulatedFirewallConnections.cpp).
  DWORD PollConnections(IZfwConnectionCallback* callback) override;
  DWORD ResetConnections(IZfwConnectionCallback* callback) override;
  DWORD GetConnectionProcessName(const ZfwConnection* connection, LPWSTR buffer, DWORD* length) override;
  DWORD GetProcessName(DWORD processId, LPWSTR buffer, DWORD* length) override;
  DWORD KillConnection(const BYTE* key) override;
  // A change of the connection table as tests and scenarios make it: `step` is kAddConnectionStep,
  // kChangeConnectionStep or kRemoveConnectionStep, `description` a JSON connection description (or an array
  // holding one); journaled as "Connections:<step>". 87 for an unknown step or a description that does not read,
  // 183 for an added key already listed, 1168 for a changed or removed key not listed.
  DWORD ChangeConnections(const std::string& step, const std::string& description);

 private:
  // The table, with the prefix's seed connections on first use.
  ConnectionTable& Connections();
  int WatcherId(IZfwConnectionCallback* callback);
  // The rule set, with the prefix's seed rules on first use; callers hold rulesMutex_.
  RuleSet& Rules();
  // The lists of applications, with the prefix's seed lists on first use; callers hold rulesMutex_.
  AppInfoLists& AppLists();
  Zfw::CZfwAppInfoList* OpenAppList(const char* operation, AppListKind kind, DWORD flags);

  SimulatedEngine& engine_;
  std::once_flag seeded_;
  ConnectionTable connections_;
  std::once_flag rulesSeeded_;
  std::mutex rulesMutex_;
  RuleSet rules_;
  std::once_flag appListsSeeded_;
  AppInfoLists appLists_;
  std::atomic<IZfwNotification*> sink_ = nullptr;
};

}  // namespace enginesim
