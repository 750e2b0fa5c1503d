#pragma once

// The simulated engine core: settings by property URL (also of scan tasks and shields) and named UI values,
// both kept in the engine's persistent stores, the engine's state from its store, and the registered
// notification sink.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LanguageRecords.h"
#include "SandboxedPrograms.h"
#include "ScanAreaTexts.h"
#include "ShredderSinkReports.h"
#include "SimulatedProvider.h"
#include "TaskEnumerations.h"
#include "engine/interfaces/IZemroCore.h"
#include "enginesim/shredder/Shredder.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedCore final : public IZemroCore {
 public:
  explicit SimulatedCore(SimulatedEngine& engine) : engine_(engine) {}

  DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) override;
  DWORD Disconnect() override;
  DWORD RegisterUiSession(LPCWSTR windowStation, LPCWSTR desktop, DWORD processId, LPCWSTR commandLine) override;
  DWORD NotifyUiStarted(DWORD reserved) override;
  DWORD ReportUiLibraryMismatch() override;
  DWORD NotifyLanguageLoaded() override;
  DWORD ReloadLanguage() override;
  DWORD HandleDesktopGadget(DWORD installed) override;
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
  DWORD BeginPropertyUpdate(LONG store) override;
  DWORD EndPropertyUpdate() override;
  DWORD GetStatus(BYTE* record, DWORD size) override;
  DWORD GetStateChangeTick() override;
  DWORD IsSilentMode() override;
  DWORD ReportUserInput(DWORD lastInputTick, BYTE fullscreen) override;
  int32_t GetEdition() override;
  DWORD GetTunnelixStatus(BYTE* record, DWORD size) override;
  // The state's "ComputerName", else the host's name in capitals; the state's "OtherProducts", else nothing.
  DWORD GetComputerName(LPWSTR buffer, DWORD size) override;
  DWORD GetOtherProducts(LPWSTR buffer, DWORD size) override;
  BOOL GetComponentState(LPCWSTR component, int32_t* extra) override;
  BOOL IsProgramUpToDate(DWORD reserved) override;
  BOOL IsPasswordSet() override;
  BOOL CheckPassword(LPCWSTR password) override;
  DWORD GetDustRangerDefaultScanInterval() override;
  DWORD ScheduleBootTimeScan(BOOL on) override;
  BOOL IsBootTimeScanScheduled() override;
  DWORD GetProxySettings(DWORD* mode, DWORD* authentication, DWORD* port, LPWSTR address, DWORD addressSize,
                         LPWSTR user, DWORD userSize, LPWSTR password, DWORD passwordSize) override;
  DWORD SetProxySettings(DWORD mode, DWORD authentication, DWORD port, LPCWSTR address, LPCWSTR user,
                         LPCWSTR password) override;
  IZemroProvider* GetProvider(LPCWSTR name) override;
  DWORD PlaySound(DWORD sound) override;
  BOOL IsSoundInstalled() override;
  DWORD DeleteSoundPack() override;
  DWORD GetSandboxSize(DWORD reserved, DWORD* size) override;
  DWORD DownloadFile(LPCWSTR url, LPCWSTR file, DWORD* status) override;
  DWORD LaunchChrome(DWORD mode, LPCWSTR url) override;
  DWORD UpdateGoogleDriveOffer(DWORD reserved) override;
  DWORD UpdateDropboxOffer(DWORD reserved) override;
  DWORD StartTask(LPCWSTR taskGuid, DWORD flags) override;
  DWORD StopTask(LPCWSTR taskGuid, DWORD flags) override;
  // SimulatedCoreTasks.cpp.
  DWORD PauseTask(LPCWSTR taskGuid, DWORD flags) override;
  DWORD ResumeTask(LPCWSTR taskGuid, DWORD flags) override;
  DWORD CreateTask(LPWSTR taskGuid, DWORD* length) override;
  DWORD DeleteTask(LPCWSTR taskGuid) override;
  DWORD GetTaskProgressText(DWORD reserved, LPCWSTR item, LPWSTR buffer, DWORD size) override;
  DWORD FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) override;
  DWORD FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) override;
  DWORD FindTaskClose(HANDLE find) override;
  DWORD ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) override;
  DWORD DisconnectTunnelix() override;
  DWORD UnmountSandboxStorage(DWORD reserved) override;
  DWORD OpenSandboxConfig(HANDLE* config) override;
  DWORD CloseSandboxConfig(HANDLE config) override;
  DWORD GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) override;
  DWORD AnswerAutoSandboxScan(DWORD reserved, uint32_t firstAnswerId, uint32_t secondAnswerId, int32_t answer) override;
  DWORD AddAutoSandboxExclusion(DWORD reserved, const AutoSandboxScanRecord& record) override;
  DWORD GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) override;
  DWORD GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift, int32_t* win,
                          BYTE* key) override;
  BOOL GetLanguageList(BYTE** records, DWORD* count, DWORD* size, DWORD flags) override;
  DWORD InstallLanguages(const BYTE* records, DWORD count, DWORD* result, DWORD flags) override;
  DWORD StopHomeNetworkScan() override;
  DWORD FixSystemTime() override;
  DWORD StartSkipfastScan() override;
  DWORD CreateSkipfastHdd() override;
  DWORD GetSkipfastCdDrives(std::u16string& drives) override;
  DWORD BurnSkipfastCd(LPCWSTR deviceId) override;
  DWORD GetSkipfastUsbDrives(std::u16string& drives) override;
  DWORD CreateSkipfastUsb(int32_t volumeId, int32_t deviceId) override;
  DWORD ApplyDustRangerSchedule() override;
  DWORD OpenUiExtensions(DWORD reserved) override;
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override;
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override;
  DWORD GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) override;
  DWORD SetUIString(LPCWSTR name, LPCWSTR text) override;
  // Sandbox settings.
  DWORD GetSandboxTitlebarChange(HANDLE config, int32_t* value) override;
  DWORD SetSandboxTitlebarChange(HANDLE config, int32_t value) override;
  DWORD GetSandboxInfoPopup(HANDLE config, int32_t* value) override;
  DWORD SetSandboxInfoPopup(HANDLE config, int32_t value) override;
  DWORD GetSandboxScreenCapture(HANDLE config, int32_t* value) override;
  DWORD SetSandboxScreenCapture(HANDLE config, int32_t value) override;
  DWORD GetSandboxJob(HANDLE config, int32_t* value) override;
  DWORD SetSandboxJob(HANDLE config, int32_t value) override;
  DWORD GetSandboxDropRights(HANDLE config, int32_t* value) override;
  DWORD SetSandboxDropRights(HANDLE config, int32_t value) override;
  DWORD GetSandboxWndClass(HANDLE config, int32_t* value) override;
  DWORD SetSandboxWndClass(HANDLE config, int32_t value) override;
  DWORD GetSandboxIpc(HANDLE config, int32_t* value) override;
  DWORD SetSandboxIpc(HANDLE config, int32_t value) override;
  DWORD GetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t* value) override;
  DWORD SetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t value) override;
  DWORD GetSandboxWebSmartVirtualization(HANDLE config, int32_t* value) override;
  DWORD SetSandboxWebSmartVirtualization(HANDLE config, int32_t value) override;
  DWORD GetSandboxWebStorage(HANDLE config, int32_t* value) override;
  DWORD SetSandboxWebStorage(HANDLE config, int32_t value) override;
  DWORD GetSandboxWebUpdaters(HANDLE config, int32_t* value) override;
  DWORD SetSandboxWebUpdaters(HANDLE config, int32_t value) override;
  DWORD SetSandmoorDesktopIcon(HANDLE config, int32_t icon) override;
  DWORD GetSandmoorFadeEffect(HANDLE config, int32_t* value) override;
  DWORD SetSandmoorFadeEffect(HANDLE config, int32_t value) override;
  DWORD GetSandmoorSecuredDns(HANDLE config, int32_t* value) override;
  DWORD SetSandmoorSecuredDns(HANDLE config, int32_t value) override;
  DWORD GetSandmoorKeyboard(HANDLE config, int32_t* value) override;
  DWORD SetSandmoorKeyboard(HANDLE config, int32_t value) override;
  DWORD GetSandboxIAccessFlags(HANDLE config, int32_t* value) override;
  DWORD SetSandboxIAccessFlags(HANDLE config, int32_t value) override;
  DWORD GetSandboxShellIntegration(HANDLE config, int32_t* value) override;
  DWORD SetSandboxShellIntegration(HANDLE config, int32_t value) override;
  DWORD GetSandboxAdditionalApplications(HANDLE config, int32_t* value) override;
  DWORD SetSandboxAdditionalApplications(HANDLE config, int32_t value) override;
  DWORD GetSandboxBorder(HANDLE config, int32_t* flags, int32_t* colour, int32_t* thickness) override;
  DWORD SetSandboxBorder(HANDLE config, int32_t flags, int32_t colour, int32_t thickness) override;
  DWORD GetSandboxCopyLimit(HANDLE config, int32_t* enabled, int32_t* limit) override;
  DWORD SetSandboxCopyLimit(HANDLE config, int32_t enabled, int32_t limit) override;
  DWORD GetSandboxRamDisk(HANDLE config, int32_t* first, int32_t* second, int32_t* third) override;
  DWORD SetSandboxRamDisk(HANDLE config, int32_t first, int32_t second, int32_t third) override;
  DWORD GetSandboxWebCleanup(HANDLE config, int32_t* flags, int32_t* days, int32_t* weekday, int32_t* monthly) override;
  DWORD SetSandboxWebCleanup(HANDLE config, int32_t flags, int32_t days, int32_t weekday, int32_t monthly) override;
  DWORD GetSandboxReportFile(HANDLE config, int32_t* options, int32_t* days) override;
  DWORD SetSandboxReportFile(HANDLE config, int32_t options, int32_t days) override;
  DWORD GetSandboxVirtList(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD AddSandboxVirtItem(HANDLE config, LPCWSTR text, DWORD kind, DWORD reserved) override;
  DWORD RemoveSandboxVirtItem(HANDLE config, LPCWSTR text) override;
  DWORD GetSandboxExcludeList(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD AddSandboxExcludeListItem(HANDLE config, LPCWSTR text) override;
  DWORD RemoveSandboxExcludeListItem(HANDLE config, LPCWSTR text) override;
  DWORD GetSandboxAccessList(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD AddSandboxAccessListItem(HANDLE config, LPCWSTR text) override;
  DWORD RemoveSandboxAccessListItem(HANDLE config, LPCWSTR text) override;
  DWORD GetSandboxPrivacyList(DWORD reserved, BYTE** buffer, DWORD* size) override;
  DWORD SetSandboxPrivacyList(DWORD reserved, const BYTE* records, DWORD size) override;
  DWORD FreeBuffer(void* buffer) override;
  // The sandbox's running programs (SimulatedCoreSandboxProcesses.cpp).
  DWORD GetSandboxedProcesses(HANDLE config, BYTE** buffer, DWORD* size) override;
  DWORD RunSandboxed(DWORD reserved, LPCWSTR path, DWORD flags, int32_t* result) override;
  DWORD TerminateSandboxedProcess(int32_t processId) override;
  DWORD TerminateAllSandboxedProcesses(HANDLE config) override;
  // Explorer scans and the suite's files (SimulatedCoreExplorerScan.cpp).
  DWORD StartScanOnAreas(LPCWSTR areas, LPWSTR taskGuid, DWORD size) override;
  DWORD InstallTheme(LPCWSTR path) override;
  DWORD InstallSoundPack(LPCWSTR path) override;
  // File exclusions (SimulatedCoreExclusions.cpp).
  DWORD UpdateHashExclusion(LPCWSTR url, LPCWSTR path, DWORD flags, DWORD mode) override;
  // Alerts (SimulatedCoreAlerts.cpp).
  DWORD SendTestAlert(LPCWSTR channel, LPCWSTR recipient, LPWSTR message, DWORD size) override;

  // Threat alerts' item actions (SimulatedCoreItemActions.cpp).
  DWORD BeginItemActions(DWORD* batch) override;
  DWORD RecordItemAction(DWORD* answerFlags, DWORD reserved, LPCWSTR object, LPCWSTR detectionName, DWORD kindFlags,
                         DWORD value1, DWORD value2, DWORD typeWord, DWORD done, LPCWSTR shield, int32_t action,
                         DWORD batch) override;
  DWORD EndItemActions(DWORD batch) override;
  // The actions on a session's items (SimulatedCoreItemOperations.cpp), answered as the store scripts them per item.
  DWORD DeleteItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                   DWORD* resultStatus, DWORD batch) override;
  DWORD RepairItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                   DWORD* resultStatus, DWORD batch) override;
  DWORD FixItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                DWORD* resultStatus, DWORD batch) override;
  DWORD MoveItemToChest(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                        DWORD status, DWORD* resultStatus, DWORD batch) override;
  // Shield control (SimulatedShieldControl.cpp).
  IZemroProvider* GetEmailShield() override;
  IZemroProvider* GetFileSystemShield() override;
  IZemroProvider* GetWebShield() override;
  IZemroProvider* GetAntiSpamShield() override;
  IZemroProvider* GetBehaviorShield() override;
  IZemroProvider* GetSharepointShield() override;
  IZemroProvider* GetExchangeShield() override;
  IZemroProvider* GetZuzuvuRudOzavuv() override;
  DWORD SetSilentMode(BOOL on) override;
  DWORD SignalEvent(DWORD id, DWORD value) override;
  // The home page's status summary and the cloud-services page (SimulatedCoreHome.cpp).
  DWORD RefreshStatus() override;
  DWORD GetCloudConnectionState(BYTE* record, DWORD size) override;
  DWORD ReportFeatureUsage(DWORD feature, const char* text, DWORD length) override;
  // Settings packages and samples for the lab (SimulatedCoreSettingsPackages.cpp).
  DWORD ExportSettings(LPCWSTR packagePath, DWORD componentMask, DWORD programVersion) override;
  DWORD OpenSettingsPackage(LPCWSTR packagePath, LPCWSTR extractionFolder, DWORD* componentMask,
                            int32_t* editionType) override;
  DWORD ImportSettings(LPCWSTR extractionFolder, DWORD componentMask) override;
  DWORD SubmitFile(LPCWSTR file, LPCWSTR displayName, LPCWSTR subject, DWORD kind, DWORD flags, DWORD fieldCount,
                   const ZemroSubmitField* fields) override;
  // Sandbox storage, the Sandmoor desktop's hot key and clipboard (SimulatedCoreSandboxStorage.cpp).
  DWORD GetSandboxStorageDriveFlags(HANDLE config, int32_t* choice, LPCWSTR* volume, LPCWSTR* folder) override;
  DWORD SetSandboxStorageDriveFlags(HANDLE config, int32_t choice, LPCWSTR volume, LPCWSTR folder) override;
  DWORD GetSandboxStorageMountFlags(HANDLE config, int32_t* flags, WCHAR* letter) override;
  DWORD SetSandboxStorageMountFlags(HANDLE config, int32_t flags, WCHAR letter) override;
  DWORD SetSandmoorHotkey(HANDLE config, int32_t enabled, int32_t ctrl, int32_t alt, int32_t shift, int32_t win,
                          BYTE key) override;
  DWORD GetSandmoorClipboard(HANDLE config, int32_t* enabled, int32_t* choice) override;
  DWORD SetSandmoorClipboard(HANDLE config, int32_t enabled, int32_t choice) override;
  // Statistics (SimulatedCoreStatistics.cpp).
  DWORD GetShieldStatisticsHistory(ShieldScanHistoryEntry* entries) override;
  // Updates and the processes the engine runs for the user (SimulatedCoreUpdates.cpp).
  DWORD GetDefinitionsUpdateId(LPWSTR buffer, DWORD* length) override;
  DWORD GetProgramUpdateId(LPWSTR buffer, DWORD* length) override;
  DWORD StartUpdate(LPCWSTR updateId, DWORD reserved) override;
  int32_t GetProgramUpdateOfferId() override;
  DWORD IsRestartPending() override;
  DWORD RunProcess(DWORD mode, LPCWSTR commandLine, DWORD* exitCode) override;
  // The VPN's locations (SimulatedCoreVpn.cpp).
  DWORD GetTunnelixServerCount(int32_t* count) override;
  DWORD GetTunnelixServers(engine::_vpnTunnelixServer* servers, int32_t capacity, int32_t* count) override;
  // The UI extensions and the switch into the safe-browsing desktop (SimulatedCoreUiExtensions.cpp).
  DWORD CloseUiExtensions(DWORD reserved) override;
  DWORD GetUiExtensionEvent(const engine::UiExtensionCallbacks* callbacks, engine::UiExtensionEvent* event) override;
  DWORD CompleteUiExtensionEvent(const engine::UiExtensionEvent* event,
                                 const engine::UiExtensionResult* result) override;
  DWORD UiExtensionsNeedReload() override;
  DWORD ReloadUiExtensions(DWORD reserved) override;
  DWORD CallUiExtensionMethod(LPCWSTR method, LPCWSTR argument, const engine::UiExtensionCallbacks* callbacks,
                              engine::UiExtensionEvent* event, DWORD reserved) override;
  DWORD InvokeUiExtension(LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second,
                          const engine::UiExtensionCallbacks* callbacks) override;
  DWORD UiExtensionHostCall(DWORD a, DWORD b) override;
  DWORD IsSandboxRebootNeeded(DWORD* needed) override;
  DWORD IsSecureDnsEnabled() override;
  DWORD EnableSecureDns() override;
  DWORD DisableSecureDns() override;
  DWORD GetSandmoorDesktopOption(DWORD reserved, int32_t* option) override;
  DWORD EnterSandmoorDesktop(DWORD reserved) override;
  // The pinned applications (SimulatedCoreTaskbarApps.cpp).
  DWORD GetSandmoorTaskbarApps(DWORD reserved, BYTE** buffer, DWORD* size) override;
  DWORD SetSandmoorTaskbarApps(DWORD reserved, const BYTE* buffer, DWORD size) override;
  // The shields' pages (SimulatedShieldPages.cpp).
  DWORD IsFirewallRebootRequired() override;
  // The feature pages' commands (SimulatedCoreCommands.cpp).
  DWORD DeleteSandboxContents(HANDLE config) override;
  DWORD MountSandboxStorage(HANDLE config) override;
  DWORD ConnectTunnelix(const engine::_vpnTunnelixServer& server) override;
  DWORD StartSkipfastClean(int32_t depth) override;
  DWORD BootSkipfast() override;
  DWORD ReportFeatureEvent(DWORD feature, const char* text, DWORD length) override;
  DWORD StartTaskOnAreas(LPCWSTR taskGuid, LPCWSTR areas, DWORD first, DWORD second, DWORD third) override;
  DWORD StartHomeNetworkScan(DWORD flags) override;
  DWORD ResetSettings(BOOL programSettings, BOOL shieldSettings) override;
  DWORD ResetSandmoor(HANDLE config) override;
  // The home-network scan (SimulatedCoreHomeNetwork.cpp, with StartHomeNetworkScan and StopHomeNetworkScan).
  DWORD GetHomeNetworkScanResults(BYTE** buffer, DWORD* size) override;
  DWORD GetSkipfastResults(std::string& results) override;
  // The clean-up service (SimulatedCoreDustRanger.cpp).
  DWORD GetDustRangerState(int32_t* state) override;
  DWORD StartDustRangerScan() override;
  DWORD StopDustRangerScan() override;
  DWORD PauseDustRangerScan() override;
  DWORD ResumeDustRangerScan() override;
  DWORD GetDustRangerScanStatus(DWORD* serviceState, DWORD* second, DWORD* third) override;
  // The browser clean-up service (SimulatedCoreBrowserCleanup.cpp).
  DWORD SendJsonRequest(const std::u16string& request, std::u16string& reply) override;
  // The last request's text (UTF-8) as it came, for tests that check what the program sent.
  std::string LastJsonRequest();
  // System maintenance and the mail shield's certificate (SimulatedCoreMaintenance.cpp).
  DWORD ResetNetworkStack(DWORD removeLayeredProviders) override;
  DWORD GetOfferFlag(LPCWSTR name, int32_t* flag) override;
  DWORD ScheduleBootTimeScan(DWORD enable) override;
  DWORD RunUninstall() override;
  DWORD GetMailShieldCertificate(BYTE* buffer, DWORD* length) override;
  // The support package (SimulatedCoreSupport.cpp).
  DWORD BeginSupportPackage() override;
  DWORD WriteSupportPackage(LPCWSTR packagePath, DWORD flags, DWORD protect) override;
  DWORD EndSupportPackage() override;
  DWORD AddSupportPackageContact(LPCWSTR contactPath, LPCWSTR email, LPCWSTR comment) override;
  DWORD UploadSupportPackage(const std::list<std::u16string>& files, LPCWSTR server, LPCWSTR folder, LPCWSTR user,
                             LPCWSTR password) override;
  // The data shredder (SimulatedCoreShredder.cpp).
  DWORD ShredFiles(LPCWSTR paths, DWORD algorithm, DWORD passes, LPCWSTR trimLetters) override;
  DWORD ShredFreeSpace(LPCWSTR root, DWORD algorithm, DWORD passes, DWORD freeSpace, DWORD clusterTips, DWORD mft,
                       DWORD fat) override;
  DWORD ShredPartition(LPCWSTR root, DWORD algorithm, DWORD passes) override;
  DWORD CancelShredding() override;
  // The tools page's restart request and the rescue disc (SimulatedCoreRescueDisk.cpp).
  DWORD RequestReboot() override;
  DWORD CreateRescueDisk(LPCWSTR taskGuid, DWORD kind, LPCWSTR target, DWORD toolkitKind, LPCWSTR toolkitFolder,
                         DWORD mode) override;
  DWORD CancelRescueDisk(LPCWSTR taskGuid, DWORD reserved) override;
  DWORD SetAccountUid(const char* accountUid) override;
  // kdwGetZemro and kdwFreeZemro: each handed-out core is one use, as a part of the program that loads the library
  // for a moment (the chest's shield reload) takes and ends one beside the program's own. When the last use ends,
  // the user is gone, so is its sink; an end without a use ends it too.
  void BeginUse() { ++uses_; }
  void EndUse() {
    int current = uses_.load();
    while (current > 0 && !uses_.compare_exchange_weak(current, current - 1)) {
    }
    if (current <= 1) {
      shredder_.Cancel();  // its end is still told to the leaving user
      sink_ = nullptr;
    }
  }
  // Notifications: the registered sink, null before registration and after the user left.
  IZemroNotification* NotificationSink() const { return sink_; }
  // What tests ask of the engine's open enumerations of tasks and of its unreleased scan-area texts.
  size_t OpenTaskEnumerations() { return taskEnumerations_.OpenCount(); }
  size_t UnreleasedAreaTexts() { return scanAreaTexts_.IssuedCount(); }

 private:
  DWORD SetTaskRunning(LPCWSTR taskGuid, bool running);
  // One action on an item: its call's name for the journal and the action's code, the result status of an item
  // the store scripts nothing for.
  DWORD ActOnItem(const char* call, DWORD actionCode, int32_t sessionId, LPCWSTR object, LPCWSTR detectionName,
                  DWORD value1, DWORD value2, DWORD status, DWORD* resultStatus, DWORD batch);
  // Moves the task's last run on with `move` when its session is in `fromState`; ERROR_INVALID_STATE otherwise.
  DWORD MoveTaskRun(LPCWSTR taskGuid, int32_t fromState, uint32_t (*move)(SimulatedEngine&, const std::string&));
  // The proxy setting's stored text; empty when never written.
  std::string ProxyEntry(const char* key);
  // The sandbox configuration's options, each kept as ";"-separated decimal numbers under its key; `detail`
  // goes into the journal after the handle.
  DWORD GetSandboxNumbers(const char* call, const std::string& key, HANDLE config,
                          std::initializer_list<int32_t*> outputs, const std::string& detail = "");
  DWORD SetSandboxNumbers(const char* call, const std::string& key, HANDLE config,
                          std::initializer_list<int32_t> values, const std::string& detail = "");
  // The sandbox configuration's lists, kept as "|"-separated items ("<kind>:<text>" for the virtualization
  // list, the text alone for the others).
  DWORD GetSandboxListBuffer(const char* call, const char* key, HANDLE config, BYTE** buffer, DWORD* size);
  // `kind` goes before the stored text, `detail` after it in the journal.
  DWORD AddSandboxListItem(const char* call, const char* key, HANDLE config, LPCWSTR text, const std::string& kind,
                           const std::string& detail);
  DWORD RemoveSandboxListItem(const char* call, const char* key, HANDLE config, LPCWSTR text);
  // Keeps the bytes until FreeBuffer and hands out their address and size.
  void HandOutBuffer(std::vector<BYTE> bytes, BYTE** buffer, DWORD* size);
  // The named shield's provider, made on first request; null when the store knows no such shield. Journaled as
  // `call` with `arguments` (SimulatedShieldControl.cpp).
  IZemroProvider* ProviderCall(const std::string& call, const std::string& arguments, LPCWSTR name);

  // Journals the call, with the job `prepare` makes, and starts the job when it could be made; ERROR_BUSY while
  // one runs.
  DWORD StartShredding(const std::string& call, const std::string& arguments,
                       const std::function<DWORD(shredder::ShredJob&)>& prepare);

  SimulatedEngine& engine_;
  std::atomic<IZemroNotification*> sink_ = nullptr;
  std::atomic<int> uses_ = 0;
  TaskEnumerations taskEnumerations_;
  ScanAreaTexts scanAreaTexts_;
  std::atomic<uintptr_t> sandboxConfigs_{0};
  SandboxedPrograms sandboxedPrograms_;
  // Numbers the batches of item actions.
  std::atomic<uint32_t> itemActionBatches_{0};
  // Numbers the tasks the explorer scans start.
  std::atomic<uint32_t> areaScans_{0};
  LanguageRecords languages_;
  // Made on first request and kept, as callers never release them.
  std::mutex providersMutex_;
  std::map<std::string, std::unique_ptr<SimulatedProvider>> providers_;
  // The buffers handed out and not yet freed, by address.
  std::mutex buffersMutex_;
  std::map<const void*, std::vector<BYTE>> buffers_;
  // The storage texts GetSandboxStorageDriveFlags answered last, kept until its next call.
  std::mutex storageTextsMutex_;
  std::u16string storageVolume_;
  std::u16string storageFolder_;
  std::mutex jsonRequestMutex_;
  std::string lastJsonRequest_;
  // The browser clean-up service answers one request at a time: its files are replaced whole, by one writer each.
  std::mutex browserCleanupMutex_;
  // Declared last: the shredder's job reports through the rest until the shredder has stopped it.
  std::mutex shredStartMutex_;
  ShredderSinkReports shredderReports_{engine_};
  shredder::Shredder shredder_{shredderReports_};
};

}  // namespace enginesim
