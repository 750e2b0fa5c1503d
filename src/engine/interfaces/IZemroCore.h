#pragma once

// The engine core as the data library hands it out (kdwGetZemro). The caller never deletes it; it stays
// valid until kdwFreeZemro. Status 0 is success; ERROR_INSUFFICIENT_BUFFER (122) means the buffer is too
// small and the caller asks again with a larger one. Settings are addressed by property URLs of the form
// zemrocfg://<store>/<Section>/<Key>. Sizes of texts count UTF-16 units including the terminating zero.

#include <cstdint>
#include <list>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/AutoSandboxScanRecord.h"
#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/IZemroProvider.h"
#include "engine/interfaces/StatisticsRecords.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "engine/interfaces/UiExtensionRecords.h"

inline constexpr DWORD kStatusRecordSize = 1360;
// The second 32-bit word of the status record carries this bit while the engine service is stopped.
inline constexpr DWORD kStatusWordOffset = 4;
inline constexpr DWORD kStatusServiceStopped = 0x1000;
// The status record's word that is 0 when the engine could not tell its overall state (word 0).
inline constexpr DWORD kStatusStateKnownOffset = 64;
// The program version word: major in bits 24-31, minor in 16-23, build in 0-15.
inline constexpr DWORD kStatusVersionOffset = 0x68;

// The status record's flags (word 1), second flags (word 2) and update flags (word 3).
inline constexpr DWORD kStatusSecondFlagsOffset = 8;
inline constexpr DWORD kStatusUpdateFlagsOffset = 12;
inline constexpr DWORD kCloudConnectionRecordSize = 32;

// A language record of GetLanguageList: the display name (wide, with terminator) from this offset up to the id,
// the 16-bit language id, and the flag byte: installed, or to be installed when handed to InstallLanguages.
inline constexpr DWORD kLanguageRecordSize = 76;
inline constexpr DWORD kLanguageNameOffset = 4;
inline constexpr DWORD kLanguageIdOffset = 64;
inline constexpr DWORD kLanguageFlagOffset = 72;

// One field of a sample report for SubmitFile: a four-letter tag with its terminator, and the value (an empty
// text, never null, when there is none).
struct ZemroSubmitField {
  WCHAR tag[6];
  LPCWSTR value;
};

class IZemroCore {
 public:
  // Both reserved arguments are 0.
  virtual DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) = 0;
  // Called once when the program leaves; no notification arrives afterwards.
  virtual DWORD Disconnect() = 0;

  // The user interface's life as the engine follows it.
  virtual DWORD RegisterUiSession(LPCWSTR windowStation, LPCWSTR desktop, DWORD processId, LPCWSTR commandLine) = 0;
  virtual DWORD NotifyUiStarted(DWORD reserved) = 0;
  // The HTML engine lacks one of the exports the program expects.
  virtual DWORD ReportUiLibraryMismatch() = 0;
  virtual DWORD NotifyLanguageLoaded() = 0;
  virtual DWORD ReloadLanguage() = 0;
  // `installed` is 0 or 1; 0 answered means the engine took the gadget's state over.
  virtual DWORD HandleDesktopGadget(DWORD installed) = 0;

  virtual DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetPropertyString(LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetPropertyInt(LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetPropertyInt(LPCWSTR url, int32_t value) = 0;

  // A scan task's settings: the marker "***TaskGUID***" in the URL stands for the task given.
  virtual DWORD GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) = 0;
  // A shield's settings: the marker store "***ProviderINI***" stands for the provider named.
  virtual DWORD GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) = 0;

  // Brackets a batch of property writes; -1 names no particular store.
  virtual DWORD BeginPropertyUpdate(LONG store) = 0;
  virtual DWORD EndPropertyUpdate() = 0;

  // Fills the caller's zeroed status record of kStatusRecordSize bytes; see the offsets below.
  virtual DWORD GetStatus(BYTE* record, DWORD size) = 0;
  // The tick count of the engine's last change of state.
  virtual DWORD GetStateChangeTick() = 0;
  // 1 while the engine holds popups back (silent mode), 0 otherwise.
  virtual DWORD IsSilentMode() = 0;
  // The tick count of the user's last keyboard or mouse input, and 1 while a full-screen or presentation
  // application runs (else 0), so the engine can tell an idle or busy user.
  virtual DWORD ReportUserInput(DWORD lastInputTick, BYTE fullscreen) = 0;
  // The installed edition type (1 Starter, 2 Advanced, 3 Complete, 12 Summit, 14 Workplace).
  virtual int32_t GetEdition() = 0;
  // Fills the caller's VPN status record (engine::_vpnStatus, kTunnelixStatusRecordSize bytes).
  virtual DWORD GetTunnelixStatus(BYTE* record, DWORD size) = 0;
  // The machine's name as the engine reports it; an empty text when it knows none.
  virtual DWORD GetComputerName(LPWSTR buffer, DWORD size) = 0;
  // The maker's other products installed on the machine, as the engine names them; an empty text for none.
  virtual DWORD GetOtherProducts(LPWSTR buffer, DWORD size) = 0;
  // Nonzero when the installer component is installed; `extra`, when given, gets its extra value.
  virtual BOOL GetComponentState(LPCWSTR component, int32_t* extra) = 0;
  virtual BOOL IsProgramUpToDate(DWORD reserved) = 0;
  // 0 when a settings password is stored, 1 when none (a status, not a truth value).
  virtual BOOL IsPasswordSet() = 0;
  // Nonzero when the text is the settings password.
  virtual BOOL CheckPassword(LPCWSTR password) = 0;
  // The clean-up service's scan interval when none is configured, in seconds.
  virtual DWORD GetDustRangerDefaultScanInterval() = 0;
  // Schedules (nonzero) or cancels the scan at the next start of Windows.
  virtual DWORD ScheduleBootTimeScan(BOOL on) = 0;
  virtual BOOL IsBootTimeScanScheduled() = 0;
  // How the engine reaches the internet: proxy mode, authentication kind and port, and the three texts into
  // buffers of the sizes given (in units, terminator included).
  virtual DWORD GetProxySettings(DWORD* mode, DWORD* authentication, DWORD* port, LPWSTR address, DWORD addressSize,
                                 LPWSTR user, DWORD userSize, LPWSTR password, DWORD passwordSize) = 0;
  virtual DWORD SetProxySettings(DWORD mode, DWORD authentication, DWORD port, LPCWSTR address, LPCWSTR user,
                                 LPCWSTR password) = 0;

  // The shield's provider by name ("WebShield", "AntiSpamShield"); null when the engine has none.
  virtual IZemroProvider* GetProvider(LPCWSTR name) = 0;
  virtual DWORD PlaySound(DWORD sound) = 0;
  // Nonzero while the optional sound pack is installed.
  virtual BOOL IsSoundInstalled() = 0;
  virtual DWORD DeleteSoundPack() = 0;
  // `reserved` is 0; `size` gets the sandbox's size on disk in megabytes.
  virtual DWORD GetSandboxSize(DWORD reserved, DWORD* size) = 0;
  // Downloads the address into the file; `status` gets the download's own status (0 when the file is there).
  virtual DWORD DownloadFile(LPCWSTR url, LPCWSTR file, DWORD* status) = 0;
  // Opens the address in the browser the engine chooses (0) or installs into (1).
  virtual DWORD LaunchChrome(DWORD mode, LPCWSTR url) = 0;
  virtual DWORD UpdateGoogleDriveOffer(DWORD reserved) = 0;
  virtual DWORD UpdateDropboxOffer(DWORD reserved) = 0;
  virtual DWORD DisconnectTunnelix() = 0;
  // `reserved` is 0.
  virtual DWORD UnmountSandboxStorage(DWORD reserved) = 0;
  // The sandbox's configuration, open between the two calls; every successful open wants its close.
  virtual DWORD OpenSandboxConfig(HANDLE* config) = 0;
  virtual DWORD CloseSandboxConfig(HANDLE config) = 0;
  // `reserved` is 0. Each out value is 1 while the sandbox's contents, or the browsers' data in it, are to be
  // deleted.
  virtual DWORD GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) = 0;
  // The user's answer to a program's scan in the automatic sandbox (`reserved` 0; the answer ids as the scan's
  // start gave them; `answer` 1 or 2), and the exclusion of that program from the automatic sandbox.
  virtual DWORD AnswerAutoSandboxScan(DWORD reserved, uint32_t firstAnswerId, uint32_t secondAnswerId,
                                      int32_t answer) = 0;
  virtual DWORD AddAutoSandboxExclusion(DWORD reserved, const AutoSandboxScanRecord& record) = 0;
  // The safe-browsing desktop's icon flag and hot key in an open sandbox configuration.
  virtual DWORD GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) = 0;
  virtual DWORD GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift,
                                  int32_t* win, BYTE* key) = 0;
  // The language records (kLanguageRecordSize bytes each) the engine keeps until the next call; nonzero when
  // given. `size` gets the array's size in bytes. `flags` is 1.
  virtual BOOL GetLanguageList(BYTE** records, DWORD* count, DWORD* size, DWORD flags) = 0;
  // Installs the records whose flag byte is set and removes the others; `result` gets the installer's code
  // (1223 when the user cancelled it). `flags` is 0.
  virtual DWORD InstallLanguages(const BYTE* records, DWORD count, DWORD* result, DWORD flags) = 0;
  virtual DWORD StopHomeNetworkScan() = 0;
  // Sets the computer's clock from the network.
  virtual DWORD FixSystemTime() = 0;
  // The partner clean-up service: a scan, and its boot drive on the hard disk.
  virtual DWORD StartSkipfastScan() = 0;
  virtual DWORD CreateSkipfastHdd() = 0;
  // Its boot media. The drive lists are texts of one drive a line: a burner as "name,device id", a USB drive as
  // "number,name,volume id,device id"; `drives` is emptied first and is read only when the call answers 0.
  virtual DWORD GetSkipfastCdDrives(std::u16string& drives) = 0;
  virtual DWORD BurnSkipfastCd(LPCWSTR deviceId) = 0;
  virtual DWORD GetSkipfastUsbDrives(std::u16string& drives) = 0;
  virtual DWORD CreateSkipfastUsb(int32_t volumeId, int32_t deviceId) = 0;
  // Hands the clean-up service's schedule, as its settings page left it, to the service.
  virtual DWORD ApplyDustRangerSchedule() = 0;
  // Registers this process for the UI extensions' events; `reserved` is 0. Non-zero when refused.
  virtual DWORD OpenUiExtensions(DWORD reserved) = 0;

  // Scan tasks, each named by its GUID. Starting a running task answers ERROR_ALREADY_EXISTS (183).
  virtual DWORD StartTask(LPCWSTR taskGuid, DWORD flags) = 0;
  virtual DWORD StopTask(LPCWSTR taskGuid, DWORD flags) = 0;
  // PauseTask and ResumeTask act on the task's active session (`flags` 0).
  virtual DWORD PauseTask(LPCWSTR taskGuid, DWORD flags) = 0;
  virtual DWORD ResumeTask(LPCWSTR taskGuid, DWORD flags) = 0;
  // A new task's GUID into `taskGuid` of `*length` characters.
  virtual DWORD CreateTask(LPWSTR taskGuid, DWORD* length) = 0;
  virtual DWORD DeleteTask(LPCWSTR taskGuid) = 0;
  // The display text of a session's current item (`reserved` 0).
  virtual DWORD GetTaskProgressText(DWORD reserved, LPCWSTR item, LPWSTR buffer, DWORD size) = 0;
  // The first task's GUID and an enumeration handle; FindNextTask answers ERROR_NO_MORE_ITEMS (259) at the
  // end; FindTaskClose ends the enumeration on every path.
  virtual DWORD FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) = 0;
  virtual DWORD FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) = 0;
  virtual DWORD FindTaskClose(HANDLE find) = 0;
  // Mode 2 turns a list of paths into scan-area text the engine allocates into `result` (null when it has none);
  // mode 1 releases such a text (`paths` null) and nulls `result`. Every converted text wants its release.
  virtual DWORD ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) = 0;

  // Named values the user interface keeps between runs (window rectangles, element states, list
  // layouts). `size` is in bytes; a read fills the whole buffer or answers an error and leaves it alone.
  virtual DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) = 0;
  virtual DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) = 0;
  // Named texts the user interface keeps (histories of combo boxes); sizes in characters.
  virtual DWORD GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetUIString(LPCWSTR name, LPCWSTR text) = 0;

  // Sandbox settings: the options and lists of an open sandbox configuration (`config` from OpenSandboxConfig).
  // Gets leave their outputs alone when the option was never set.
  virtual DWORD GetSandboxTitlebarChange(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxTitlebarChange(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxInfoPopup(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxInfoPopup(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxScreenCapture(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxScreenCapture(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxJob(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxJob(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxDropRights(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxDropRights(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxWndClass(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxWndClass(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxIpc(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxIpc(HANDLE config, int32_t value) = 0;
  // `browser` is one bit: 1 Internet Explorer, 2 Firefox, 4 Chrome, 8 Opera, 16 Opera Next, 32 Safari.
  virtual DWORD GetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t* value) = 0;
  virtual DWORD SetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t value) = 0;
  virtual DWORD GetSandboxWebSmartVirtualization(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxWebSmartVirtualization(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxWebStorage(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxWebStorage(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxWebUpdaters(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxWebUpdaters(HANDLE config, int32_t value) = 0;
  virtual DWORD SetSandmoorDesktopIcon(HANDLE config, int32_t icon) = 0;
  virtual DWORD GetSandmoorFadeEffect(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandmoorFadeEffect(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandmoorSecuredDns(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandmoorSecuredDns(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandmoorKeyboard(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandmoorKeyboard(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxIAccessFlags(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxIAccessFlags(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxShellIntegration(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxShellIntegration(HANDLE config, int32_t value) = 0;
  virtual DWORD GetSandboxAdditionalApplications(HANDLE config, int32_t* value) = 0;
  virtual DWORD SetSandboxAdditionalApplications(HANDLE config, int32_t value) = 0;
  // Border flags: bit 0 enabled, bit 1 the second choice.
  virtual DWORD GetSandboxBorder(HANDLE config, int32_t* flags, int32_t* colour, int32_t* thickness) = 0;
  virtual DWORD SetSandboxBorder(HANDLE config, int32_t flags, int32_t colour, int32_t thickness) = 0;
  virtual DWORD GetSandboxCopyLimit(HANDLE config, int32_t* enabled, int32_t* limit) = 0;
  virtual DWORD SetSandboxCopyLimit(HANDLE config, int32_t enabled, int32_t limit) = 0;
  virtual DWORD GetSandboxRamDisk(HANDLE config, int32_t* first, int32_t* second, int32_t* third) = 0;
  virtual DWORD SetSandboxRamDisk(HANDLE config, int32_t first, int32_t second, int32_t third) = 0;
  // Clean-up of the sandboxed browsers' data: flags, days, weekday, day of the month.
  virtual DWORD GetSandboxWebCleanup(HANDLE config, int32_t* flags, int32_t* days, int32_t* weekday,
                                     int32_t* monthly) = 0;
  virtual DWORD SetSandboxWebCleanup(HANDLE config, int32_t flags, int32_t days, int32_t weekday, int32_t monthly) = 0;
  // The activity report: its options (24 bits) and the age of its logs in days.
  virtual DWORD GetSandboxReportFile(HANDLE config, int32_t* options, int32_t* days) = 0;
  virtual DWORD SetSandboxReportFile(HANDLE config, int32_t options, int32_t days) = 0;
  // The lists come as buffers the engine allocates, in the layouts the sandbox list adapters read, with their size in
  // bytes; each wants its FreeBuffer.
  virtual DWORD GetSandboxVirtList(HANDLE config, BYTE** buffer, DWORD* size) = 0;
  // `kind` 1 a program, 0 a folder; `reserved` is 0.
  virtual DWORD AddSandboxVirtItem(HANDLE config, LPCWSTR text, DWORD kind, DWORD reserved) = 0;
  virtual DWORD RemoveSandboxVirtItem(HANDLE config, LPCWSTR text) = 0;
  virtual DWORD GetSandboxExcludeList(HANDLE config, BYTE** buffer, DWORD* size) = 0;
  virtual DWORD AddSandboxExcludeListItem(HANDLE config, LPCWSTR text) = 0;
  virtual DWORD RemoveSandboxExcludeListItem(HANDLE config, LPCWSTR text) = 0;
  virtual DWORD GetSandboxAccessList(HANDLE config, BYTE** buffer, DWORD* size) = 0;
  virtual DWORD AddSandboxAccessListItem(HANDLE config, LPCWSTR text) = 0;
  virtual DWORD RemoveSandboxAccessListItem(HANDLE config, LPCWSTR text) = 0;
  // The sandbox's running processes: entries of a process id, its parent's id, a word and the zero-terminated path,
  // closed by an entry whose path is empty; with the buffer's size in bytes.
  virtual DWORD GetSandboxedProcesses(HANDLE config, BYTE** buffer, DWORD* size) = 0;
  // Starts the program in the sandbox (`reserved` 0, `flags` 1); `result` gets a value of the engine's own. A process
  // the sandbox runs ends by its id (87 for an id it does not list), or every one of them in an open configuration.
  virtual DWORD RunSandboxed(DWORD reserved, LPCWSTR path, DWORD flags, int32_t* result) = 0;
  virtual DWORD TerminateSandboxedProcess(int32_t processId) = 0;
  virtual DWORD TerminateAllSandboxedProcesses(HANDLE config) = 0;
  // The privacy items, outside any configuration: `reserved` is 0.
  virtual DWORD GetSandboxPrivacyList(DWORD reserved, BYTE** buffer, DWORD* size) = 0;
  virtual DWORD SetSandboxPrivacyList(DWORD reserved, const BYTE* records, DWORD size) = 0;
  virtual DWORD FreeBuffer(void* buffer) = 0;

  // Explorer scans and the suite's files that the tray opens.
  // Starts a scan of `areas` (converted scan-area text); the new task's GUID goes into `taskGuid` (`size`
  // characters). Any other answer than 0 started nothing.
  virtual DWORD StartScanOnAreas(LPCWSTR areas, LPWSTR taskGuid, DWORD size) = 0;
  // Installs the theme or sound-pack file at `path`; answers a system error code.
  virtual DWORD InstallTheme(LPCWSTR path) = 0;
  virtual DWORD InstallSoundPack(LPCWSTR path) = 0;

  // File exclusions: withdraws the stored exclusion of `path` under the property `url` before the user changes or
  // removes it. `flags` is 0, `mode` 1.
  virtual DWORD UpdateHashExclusion(LPCWSTR url, LPCWSTR path, DWORD flags, DWORD mode) = 0;

  // Alerts: sends a test alert through a channel ("SMTP", "MAPI", "PRNT", "WINPOPUP"); for SMTP the recipient
  // text carries the server settings, password included, on lines of their own. For 0x7FFF4011 `message`
  // (`size` characters) holds the engine's explanation.
  virtual DWORD SendTestAlert(LPCWSTR channel, LPCWSTR recipient, LPWSTR message, DWORD size) = 0;

  // Threat alerts: the actions taken on found items, recorded in a batch. RecordItemAction's answer flags: 0x2
  // offer the rescue disc, 0x1 offer the boot-time scan.
  virtual DWORD BeginItemActions(DWORD* batch) = 0;
  virtual DWORD RecordItemAction(DWORD* answerFlags, DWORD reserved, LPCWSTR object, LPCWSTR detectionName,
                                 DWORD kindFlags, DWORD value1, DWORD value2, DWORD typeWord, DWORD done,
                                 LPCWSTR shield, int32_t action, DWORD batch) = 0;
  virtual DWORD EndItemActions(DWORD batch) = 0;
  // Scan results: one action on an item of a session, named as the log gives it (its value in two halves, low
  // first), inside a batch. 0 when done, with the item's new status (the action's code in the top byte, flags such
  // as 0x400) in `resultStatus`; any other answer leaves `resultStatus` alone.
  virtual DWORD DeleteItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                           DWORD status, DWORD* resultStatus, DWORD batch) = 0;
  virtual DWORD RepairItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                           DWORD status, DWORD* resultStatus, DWORD batch) = 0;
  virtual DWORD FixItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                        DWORD status, DWORD* resultStatus, DWORD batch) = 0;
  virtual DWORD MoveItemToChest(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                                DWORD status, DWORD* resultStatus, DWORD batch) = 0;

  // Shield control: each shield's provider by its own operation (null when the engine has none), silent mode
  // and the engine's named events.
  virtual IZemroProvider* GetEmailShield() = 0;
  virtual IZemroProvider* GetFileSystemShield() = 0;
  virtual IZemroProvider* GetWebShield() = 0;
  virtual IZemroProvider* GetAntiSpamShield() = 0;
  virtual IZemroProvider* GetBehaviorShield() = 0;
  virtual IZemroProvider* GetSharepointShield() = 0;
  virtual IZemroProvider* GetExchangeShield() = 0;
  virtual IZemroProvider* GetZuzuvuRudOzavuv() = 0;
  // Holds popups back (nonzero) or lets them through; IsSilentMode answers it.
  virtual DWORD SetSilentMode(BOOL on) = 0;
  // Signals the engine's event `id` with `value` (0x40027: the user interface saved settings).
  virtual DWORD SignalEvent(DWORD id, DWORD value) = 0;

  // The home page's status summary and the cloud-services page.
  // Asks the engine to gather its status record afresh; the answer only says the request was taken.
  virtual DWORD RefreshStatus() = 0;
  // Fills the caller's zeroed record of kCloudConnectionRecordSize bytes; its first word is nonzero while the
  // engine's cloud connection stands.
  virtual DWORD GetCloudConnectionState(BYTE* record, DWORD size) = 0;
  // Tells the engine a feature of the user interface was used; `text` is narrow and `length` bytes long.
  virtual DWORD ReportFeatureUsage(DWORD feature, const char* text, DWORD length) = 0;

  // Settings packages and samples for the lab. A package holds the settings of the components whose bits are in
  // `componentMask`; opening one unpacks it into `extractionFolder` and answers its mask and edition type,
  // which ImportSettings then applies. SubmitFile sends `file` with `fieldCount` report fields; `kind` 1 is
  // suspected malware, 2 a false positive.
  virtual DWORD ExportSettings(LPCWSTR packagePath, DWORD componentMask, DWORD programVersion) = 0;
  virtual DWORD OpenSettingsPackage(LPCWSTR packagePath, LPCWSTR extractionFolder, DWORD* componentMask,
                                    int32_t* editionType) = 0;
  virtual DWORD ImportSettings(LPCWSTR extractionFolder, DWORD componentMask) = 0;
  virtual DWORD SubmitFile(LPCWSTR file, LPCWSTR displayName, LPCWSTR subject, DWORD kind, DWORD flags,
                           DWORD fieldCount, const ZemroSubmitField* fields) = 0;

  // Sandbox storage, the Sandmoor desktop's hot key and clipboard, in an open sandbox configuration. The drive
  // texts a get answers stay the engine's until its next call; the caller copies them and frees nothing.
  virtual DWORD GetSandboxStorageDriveFlags(HANDLE config, int32_t* choice, LPCWSTR* volume, LPCWSTR* folder) = 0;
  virtual DWORD SetSandboxStorageDriveFlags(HANDLE config, int32_t choice, LPCWSTR volume, LPCWSTR folder) = 0;
  virtual DWORD GetSandboxStorageMountFlags(HANDLE config, int32_t* flags, WCHAR* letter) = 0;
  virtual DWORD SetSandboxStorageMountFlags(HANDLE config, int32_t flags, WCHAR letter) = 0;
  virtual DWORD SetSandmoorHotkey(HANDLE config, int32_t enabled, int32_t ctrl, int32_t alt, int32_t shift, int32_t win,
                                  BYTE key) = 0;
  virtual DWORD GetSandmoorClipboard(HANDLE config, int32_t* enabled, int32_t* choice) = 0;
  virtual DWORD SetSandmoorClipboard(HANDLE config, int32_t enabled, int32_t choice) = 0;

  // Statistics: the shields' last eight scanned objects, oldest first, into `entries` (kShieldHistoryEntries).
  virtual DWORD GetShieldStatisticsHistory(ShieldScanHistoryEntry* entries) = 0;

  // Updates: the ids of the definitions and program update tasks (`length` in characters in, used out), whose
  // sessions the log keeps; StartUpdate answers 183 while that update runs and 1753 without the engine service.
  // The offer id is -1 when no remote-content element goes before a program update. RunProcess runs a command
  // line in the engine's service (`mode` 4: as the signed-in user) and waits for its exit code.
  virtual DWORD GetDefinitionsUpdateId(LPWSTR buffer, DWORD* length) = 0;
  virtual DWORD GetProgramUpdateId(LPWSTR buffer, DWORD* length) = 0;
  virtual DWORD StartUpdate(LPCWSTR updateId, DWORD reserved) = 0;
  virtual int32_t GetProgramUpdateOfferId() = 0;
  virtual DWORD IsRestartPending() = 0;
  virtual DWORD RunProcess(DWORD mode, LPCWSTR commandLine, DWORD* exitCode) = 0;

  // The VPN's locations. GetTunnelixServers fills at most `capacity` records and answers how many in `count`.
  virtual DWORD GetTunnelixServerCount(int32_t* count) = 0;
  virtual DWORD GetTunnelixServers(engine::_vpnTunnelixServer* servers, int32_t capacity, int32_t* count) = 0;

  // The UI extensions and the switch into the safe-browsing desktop.
  // GetUiExtensionEvent answers 0 with an event filled in; every event got is completed with the user's answer.
  virtual DWORD CloseUiExtensions(DWORD reserved) = 0;
  virtual DWORD GetUiExtensionEvent(const engine::UiExtensionCallbacks* callbacks, engine::UiExtensionEvent* event) = 0;
  virtual DWORD CompleteUiExtensionEvent(const engine::UiExtensionEvent* event,
                                         const engine::UiExtensionResult* result) = 0;
  // Nonzero when the extensions on disk changed since they were loaded.
  virtual DWORD UiExtensionsNeedReload() = 0;
  virtual DWORD ReloadUiExtensions(DWORD reserved) = 0;
  // Runs an extension's named method with its tab-separated argument; the event it asks for comes back in `event`.
  virtual DWORD CallUiExtensionMethod(LPCWSTR method, LPCWSTR argument, const engine::UiExtensionCallbacks* callbacks,
                                      engine::UiExtensionEvent* event, DWORD reserved) = 0;
  // Offers `input` (with `second` beside it, or null) to the extensions; 0 when one wrote its answer, a request
  // address in place of the input, into `output` of `size` characters.
  virtual DWORD InvokeUiExtension(LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second,
                                  const engine::UiExtensionCallbacks* callbacks) = 0;
  virtual DWORD UiExtensionHostCall(DWORD a, DWORD b) = 0;
  // `needed` nonzero while the sandbox waits for a restart of the computer.
  virtual DWORD IsSandboxRebootNeeded(DWORD* needed) = 0;
  // 1 while the secure DNS resolver is on.
  virtual DWORD IsSecureDnsEnabled() = 0;
  virtual DWORD EnableSecureDns() = 0;
  virtual DWORD DisableSecureDns() = 0;
  // `option` nonzero: the safe browser starts on its desktop page.
  virtual DWORD GetSandmoorDesktopOption(DWORD reserved, int32_t* option) = 0;
  virtual DWORD EnterSandmoorDesktop(DWORD reserved) = 0;
  // The safe-browsing desktop's pinned applications as packed taskbar records (`reserved` 0), in a buffer the engine
  // allocates (its FreeBuffer) with its size in bytes; the setter takes the whole list, size 0 for none.
  virtual DWORD GetSandmoorTaskbarApps(DWORD reserved, BYTE** buffer, DWORD* size) = 0;
  virtual DWORD SetSandmoorTaskbarApps(DWORD reserved, const BYTE* buffer, DWORD size) = 0;

  // The shields' pages.
  // 1 while the firewall waits for a restart of the computer to apply its changes.
  virtual DWORD IsFirewallRebootRequired() = 0;

  // The feature pages' commands: the sandbox's contents and storage in an open configuration, the VPN's
  // connection to one location (only its id is read), the clean-up service's run and boot-time run, a scan task
  // on given areas (StartTaskOnAreas' flags as the scan page passes them), the home-network scan and the resets.
  virtual DWORD DeleteSandboxContents(HANDLE config) = 0;
  virtual DWORD MountSandboxStorage(HANDLE config) = 0;
  virtual DWORD ConnectTunnelix(const engine::_vpnTunnelixServer& server) = 0;
  virtual DWORD StartSkipfastClean(int32_t depth) = 0;
  virtual DWORD BootSkipfast() = 0;
  // As ReportFeatureUsage, for an event of a feature rather than its use.
  virtual DWORD ReportFeatureEvent(DWORD feature, const char* text, DWORD length) = 0;
  virtual DWORD StartTaskOnAreas(LPCWSTR taskGuid, LPCWSTR areas, DWORD first, DWORD second, DWORD third) = 0;
  virtual DWORD StartHomeNetworkScan(DWORD flags) = 0;
  virtual DWORD ResetSettings(BOOL programSettings, BOOL shieldSettings) = 0;
  virtual DWORD ResetSandmoor(HANDLE config) = 0;

  // The home-network page: the last home-network scan's results, JSON text in UTF-8, handed out as the sandbox's
  // lists are and released with FreeBuffer; a null buffer and a size of 0 when the engine keeps none.
  virtual DWORD GetHomeNetworkScanResults(BYTE** buffer, DWORD* size) = 0;
  // The PC clean-up service's last results, the service's own JSON text in UTF-8; empty when it keeps none.
  virtual DWORD GetSkipfastResults(std::string& results) = 0;

  // The PC clean-up service (DustRanger) as the smart scan drives it. GetDustRangerState answers the service's own
  // state: 0 while it can run, anything else when it cannot. The scan runs the service's two tasks, whose sessions
  // the log keeps; GetDustRangerScanStatus gives three words, the first the service's state (1 while it is busy
  // starting or cleaning), the other two the service's own. Starting while a scan runs answers 183, and every call
  // answers 1753 while the engine service is stopped.
  virtual DWORD GetDustRangerState(int32_t* state) = 0;
  virtual DWORD StartDustRangerScan() = 0;
  virtual DWORD StopDustRangerScan() = 0;
  virtual DWORD PauseDustRangerScan() = 0;
  virtual DWORD ResumeDustRangerScan() = 0;
  virtual DWORD GetDustRangerScanStatus(DWORD* serviceState, DWORD* second, DWORD* third) = 0;

  // The browser clean-up service's JSON exchange: `request` is a compact JSON text; `reply`, which the caller owns
  // and has emptied, receives the reply text. Blocks until the service has answered; on a non-zero status the reply
  // is not to be read.
  virtual DWORD SendJsonRequest(const std::u16string& request, std::u16string& reply) = 0;

  // System maintenance and the mail shield's certificate. ResetNetworkStack also removes the layered providers
  // when `removeLayeredProviders` is 1. GetOfferFlag answers the engine's flag of that name ("DontOfferBTS",
  // "DontOfferRD") and leaves `flag` alone when it fails. ScheduleBootTimeScan(1) runs a boot-time scan at the next
  // start. RunUninstall returns once the uninstaller has ended. GetMailShieldCertificate copies the DER certificate
  // into `buffer` of `*length` bytes and sets `*length` to its size (ERROR_INSUFFICIENT_BUFFER, with the size, when
  // it does not fit; another error when the shield has none).
  virtual DWORD ResetNetworkStack(DWORD removeLayeredProviders) = 0;
  virtual DWORD GetOfferFlag(LPCWSTR name, int32_t* flag) = 0;
  virtual DWORD ScheduleBootTimeScan(DWORD enable) = 0;
  virtual DWORD RunUninstall() = 0;
  virtual DWORD GetMailShieldCertificate(BYTE* buffer, DWORD* length) = 0;

  // The support package: begun, written (`flags`: 1 system information, 2 system log, 4 small dumps, 8 full
  // dumps; `protect` nonzero protects it), ended, given a contact file, then uploaded with its contact file, in
  // the list's order, to a folder of a file server under a login.
  virtual DWORD BeginSupportPackage() = 0;
  virtual DWORD WriteSupportPackage(LPCWSTR packagePath, DWORD flags, DWORD protect) = 0;
  virtual DWORD EndSupportPackage() = 0;
  virtual DWORD AddSupportPackageContact(LPCWSTR contactPath, LPCWSTR email, LPCWSTR comment) = 0;
  virtual DWORD UploadSupportPackage(const std::list<std::u16string>& files, LPCWSTR server, LPCWSTR folder,
                                     LPCWSTR user, LPCWSTR password) = 0;

  // The data shredder. Each start runs one job on an engine thread of its own, which reports through
  // IZemroNotification::OnShredderProgress: kind 1 the item's path with the string id of the action, 3 the job's
  // percentage by bytes, 7 the end (1 success, 0 failure). A start while a job runs answers ERROR_BUSY. `paths`
  // is ";"-separated, each optionally in double quotes; `trimLetters` names the drives to trim afterwards;
  // `root` is a drive's root ("D:\"). CancelShredding returns once the job has stopped.
  virtual DWORD ShredFiles(LPCWSTR paths, DWORD algorithm, DWORD passes, LPCWSTR trimLetters) = 0;
  virtual DWORD ShredFreeSpace(LPCWSTR root, DWORD algorithm, DWORD passes, DWORD freeSpace, DWORD clusterTips,
                               DWORD mft, DWORD fat) = 0;
  virtual DWORD ShredPartition(LPCWSTR root, DWORD algorithm, DWORD passes) = 0;
  virtual DWORD CancelShredding() = 0;

  // The tools page: a restart of the computer once a tool component was switched on or off.
  virtual DWORD RequestReboot() = 0;
  // The rescue disc, a task of its own whose sessions the log keeps. `kind` 0 writes an ISO image to the file
  // `target`, 1 a USB drive whose root `target` names; `toolkitKind` 0 uses the installed deployment kit, else
  // names the toolkit to fetch into `toolkitFolder` (`mode` then 2, else 0). 0 when started or cancelled.
  virtual DWORD CreateRescueDisk(LPCWSTR taskGuid, DWORD kind, LPCWSTR target, DWORD toolkitKind, LPCWSTR toolkitFolder,
                                 DWORD mode) = 0;
  virtual DWORD CancelRescueDisk(LPCWSTR taskGuid, DWORD reserved) = 0;

  // Pairs the installation with an account portal's account (`accountUid` UTF-8): the engine stores the id as
  // Common/AccountUID and answers 0, or answers its error code.
  virtual DWORD SetAccountUid(const char* accountUid) = 0;

 protected:
  virtual ~IZemroCore() = default;
};
