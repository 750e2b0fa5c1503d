#pragma once

// The firewall part of the engine (kdwGetFirewall), absent when the library cannot give it; callers test
// it for null. Never deleted by the caller.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZfwConnectionCallback.h"
#include "engine/interfaces/IZfwNotification.h"
#include "engine/interfaces/ZfwAppInfoList.h"
#include "engine/interfaces/ZfwApplication.h"
#include "engine/interfaces/ZfwRecords.h"

class IZemroFirewall {
 public:
  virtual DWORD RegisterNotification(IZfwNotification* sink) = 0;

  // Firewall settings by property URL, as the core's; `reserved` is 0. Sizes in characters.
  virtual DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD reserved) = 0;
  virtual DWORD SetPropertyString(LPCWSTR url, LPCWSTR value, DWORD reserved) = 0;
  // Leaves `value` alone unless the answer is 0.
  virtual DWORD GetPropertyInt(LPCWSTR url, int32_t* value) = 0;
  // Nonzero while the firewall filters.
  virtual BOOL IsEnabled() = 0;
  // The filtering mode; 3 is the public-network mode.
  virtual DWORD GetMode(DWORD* mode) = 0;
  // Brackets changes of the firewall's settings; the commit makes the firewall take them over.
  virtual DWORD BeginChanges() = 0;
  virtual DWORD CommitChanges() = 0;

  // Network profiles, friends and packet rules of the firewall settings pages.
  // An array of zfw::kProfileSize-byte records the caller gives back with FreeProfiles, and the index of the
  // current network's record (-1 for none).
  virtual DWORD GetProfiles(BYTE** records, DWORD* count, int32_t* current) = 0;
  virtual void FreeProfiles(BYTE* records) = 0;
  // Replaces the stored profiles by those given.
  virtual DWORD SetProfiles(const BYTE* records, DWORD count) = 0;
  // Copies the current network's record into `record` (zfw::kProfileSize bytes); `flag` is nonzero then.
  virtual DWORD GetCurrentProfile(DWORD* flag, BYTE* record) = 0;
  virtual DWORD SetMode(DWORD mode) = 0;
  // The trusted address ranges, null when none were stored; the text goes back with FreeText.
  virtual LPWSTR GetFriends() = 0;
  virtual void FreeText(LPWSTR text) = 0;
  virtual DWORD SetFriends(LPCWSTR text) = 0;
  // The rules of one owner; the records and their texts go back with FreePacketRules. The caller keeps what
  // it passes to SetPacketRules.
  virtual DWORD GetPacketRules(zfw::PacketRule** records, DWORD* count, GUID owner) = 0;
  virtual void FreePacketRules(zfw::PacketRule* records, DWORD count) = 0;
  virtual DWORD SetPacketRules(const zfw::PacketRule* records, DWORD count, GUID owner) = 0;

  // The tray's shields-on command.
  // Switches filtering on (nonzero) or off.
  virtual DWORD Enable(BOOL on) = 0;

  // Shield control: switching the firewall off, its state, a settings write and the current network's record.
  // Stops filtering; a nonzero `permanent` keeps it off after the next start of the engine.
  virtual DWORD Disable(DWORD permanent) = 0;
  // 0 or 1 while it does not filter, 3 while it filters, anything else while it is on its way.
  virtual DWORD GetState() = 0;
  // `reserved` is 0.
  virtual DWORD SetPropertyInt(LPCWSTR url, int32_t value, DWORD reserved) = 0;
  // Stores the current network's record (zfw::kProfileSize bytes) as GetCurrentProfile gave it, changed.
  virtual DWORD SetCurrentProfile(const BYTE* record) = 0;

  // The safe-browsing desktop's switch.
  // Allows an application by its path; `direction` and `action` as the rule editor stores them.
  virtual DWORD AddApplicationRule(LPCWSTR name, LPCWSTR path, LPCWSTR vendor, DWORD direction, DWORD action) = 0;

  // The rule-applied toaster.
  // The application of that GUID (its four 32-bit words in memory order); null when the firewall knows none.
  virtual Zfw::CZfwApplication* OpenApplication(DWORD word1, DWORD word2, DWORD word3, DWORD word4) = 0;
  virtual void ReleaseApplication(Zfw::CZfwApplication* application) = 0;

  // The application rules page.
  virtual DWORD GetAppGroupCount(DWORD* count) = 0;
  // The GUIDs of the first `count` groups in the firewall's order; 122 when there are more groups than that.
  virtual DWORD GetAppGroupGuids(GUID* guids, DWORD count) = 0;
  // Null when the firewall knows no such group.
  virtual Zfw::CZfwAppGroup* OpenAppGroup(const GUID& guid) = 0;
  virtual void ReleaseAppGroup(Zfw::CZfwAppGroup* group) = 0;
  // The GUIDs of the group's first `count` applications; 122 when it has more than that.
  virtual DWORD GetGroupAppGuids(const GUID& group, GUID* guids, DWORD count) = 0;
  // Makes the firewall take over the rule of an opened application as SetSimpleRulePosition changed it.
  virtual DWORD StoreApplication(Zfw::CZfwApplication* application) = 0;

  // Changes of the rule set's structure; each lasts only for this run of the firewall until SaveRules.
  // A new application the firewall holds only once StoreApplication took it (183 when it already knows one of
  // that module path); null when it cannot make one. Given back with ReleaseApplication.
  virtual Zfw::CZfwApplication* CreateApplication(LPCWSTR name, LPCWSTR description) = 0;
  // Also takes the application out of every group.
  virtual DWORD DeleteApplication(const GUID& application) = 0;
  // A new, empty group, already held by the firewall; given back with ReleaseAppGroup.
  virtual Zfw::CZfwAppGroup* CreateAppGroup(LPCWSTR name, LPCWSTR description) = 0;
  virtual DWORD DeleteAppGroup(const GUID& group) = 0;
  // 183 when the application is a member already.
  virtual DWORD AddAppToGroup(const GUID& group, const GUID& application) = 0;
  virtual DWORD RemoveAppFromGroup(const GUID& group, const GUID& application) = 0;
  virtual DWORD SaveRules() = 0;
  // Lists of applications by kind; null when the firewall cannot give one. `flags` select what the firewall
  // counts in (the pages ask for 3, or 0xff00 for the clean-up).
  virtual Zfw::CZfwAppInfoList* GetBlockedApplications(DWORD flags) = 0;
  virtual Zfw::CZfwAppInfoList* GetAllowedApplications(DWORD flags) = 0;
  virtual Zfw::CZfwAppInfoList* GetApplicationList(DWORD flags) = 0;

  // The connections page.
  // Tells the watcher, by its callbacks before returning, every change since its last poll; after a reset every
  // current connection as added.
  virtual DWORD PollConnections(IZfwConnectionCallback* callback) = 0;
  // Forgets what the watcher has been told.
  virtual DWORD ResetConnections(IZfwConnectionCallback* callback) = 0;
  // The application path of a connection or of a process. `length` carries the buffer's size in characters in
  // and the path's length with its terminating zero out; without a buffer, or with one too small, the answer is
  // 122.
  virtual DWORD GetConnectionProcessName(const ZfwConnection* connection, LPWSTR buffer, DWORD* length) = 0;
  virtual DWORD GetProcessName(DWORD processId, LPWSTR buffer, DWORD* length) = 0;
  // Ends the connection of that 16-byte key; watchers hear of it as removed.
  virtual DWORD KillConnection(const BYTE* key) = 0;

 protected:
  virtual ~IZemroFirewall() = default;
};
