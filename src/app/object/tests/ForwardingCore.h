/*
 * Gives tests a decorator over the engine interface: the constructor binds a reference to an
 * existing core, and each method makes one call of the same name on it, with the arguments in the
 * same order and the result returned unchanged. Nothing is cached, checked, locked or converted
 * here, so the call runs on the caller's thread and every effect comes from the wrapped core. A
 * test derives from the class, overrides a few methods and passes the derived object wherever an
 * IZemroCore is expected. The wrapped core must outlive the wrapper, because only the reference
 * ties them together.
 */
#pragma once

// An engine core that hands every call to another one; a test overrides the calls it wants to see or to act in.

#include "engine/interfaces/IZemroCore.h"

namespace apptest {

// Interception works only for calls that enter through this object. When the wrapped core calls
// one of its own methods internally, it uses its own object, so a test's override does not see
// that call. The override keyword on each method turns a changed signature in the interface into a
// compile error. A new pure virtual method there makes this class abstract until a forwarder is
// added; a new virtual method with a default body would instead compile here and run that body on
// the wrapper, without reaching the wrapped core.
class ForwardingCore : public IZemroCore {
 public:
  // Binds the reference for the wrapper's whole life; it cannot be pointed at another core later.
  // To stack wrappers, pass the lower one as an IZemroCore&. An argument whose static type is
  // ForwardingCore, or a class derived from it, matches the implicit copy constructor better than
  // this one, and a copy shares the lower wrapper's inner core instead of calling through the
  // lower wrapper and its overrides.
  explicit ForwardingCore(IZemroCore& inner) : inner_(inner) {}
  // Leaves the wrapped core alone, because a reference carries no ownership. Marking it override
  // compiles only while the interface's destructor is virtual, which is what lets a test's derived
  // object be deleted through an IZemroCore pointer.
  ~ForwardingCore() override = default;

  // The sink pointer goes on as it is, so whatever the wrapped core later calls on it goes
  // straight to the sink and does not pass through this class. A test that wants to watch
  // notifications has to override this method and pass on a sink of its own, which must then stay
  // alive for as long as the wrapped core may use it.
  DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) override {
    return inner_.RegisterNotification(sink, reserved1, reserved2);
  }
  // Ends nothing in the wrapper itself: there is no connected flag here, so calls made after this
  // one are still forwarded and the wrapped core decides how to answer them.
  DWORD Disconnect() override { return inner_.Disconnect(); }
  DWORD RegisterUiSession(LPCWSTR windowStation, LPCWSTR desktop, DWORD processId, LPCWSTR commandLine) override {
    return inner_.RegisterUiSession(windowStation, desktop, processId, commandLine);
  }
  DWORD NotifyUiStarted(DWORD reserved) override { return inner_.NotifyUiStarted(reserved); }
  DWORD ReportUiLibraryMismatch() override { return inner_.ReportUiLibraryMismatch(); }
  DWORD NotifyLanguageLoaded() override { return inner_.NotifyLanguageLoaded(); }
  DWORD ReloadLanguage() override { return inner_.ReloadLanguage(); }
  DWORD HandleDesktopGadget(DWORD installed) override { return inner_.HandleDesktopGadget(installed); }
  // Properties travel through three separate families: these plain ones, the task ones that add a
  // task GUID, and the provider ones that add a provider name. Overriding one family leaves the
  // other two untouched. A test that counts property writes therefore needs six overrides: the
  // string and the int setter of each family.
  DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) override {
    return inner_.GetPropertyString(url, buffer, size);
  }
  DWORD SetPropertyString(LPCWSTR url, LPCWSTR value) override { return inner_.SetPropertyString(url, value); }
  // The answer has two channels, the returned code and the int behind the pointer. Neither is
  // preset here, so an override that answers by itself has to set both, or the caller may read
  // whatever its variable held before.
  DWORD GetPropertyInt(LPCWSTR url, int32_t* value) override { return inner_.GetPropertyInt(url, value); }
  DWORD SetPropertyInt(LPCWSTR url, int32_t value) override { return inner_.SetPropertyInt(url, value); }
  DWORD GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) override {
    return inner_.GetTaskPropertyString(taskGuid, url, buffer, size);
  }
  DWORD SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) override {
    return inner_.SetTaskPropertyString(taskGuid, url, value);
  }
  DWORD GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) override {
    return inner_.GetTaskPropertyInt(taskGuid, url, value);
  }
  DWORD SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) override {
    return inner_.SetTaskPropertyInt(taskGuid, url, value);
  }
  DWORD GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) override {
    return inner_.GetProviderPropertyString(provider, url, buffer, size);
  }
  DWORD SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) override {
    return inner_.SetProviderPropertyString(provider, url, value);
  }
  DWORD GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) override {
    return inner_.GetProviderPropertyInt(provider, url, value);
  }
  DWORD SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) override {
    return inner_.SetProviderPropertyInt(provider, url, value);
  }
  // No nesting depth or open store is tracked in the wrapper. If a test swallows this call but
  // lets EndPropertyUpdate through, the wrapped core receives an end without its begin, so the two
  // are best overridden together.
  DWORD BeginPropertyUpdate(LONG store) override { return inner_.BeginPropertyUpdate(store); }
  DWORD EndPropertyUpdate() override { return inner_.EndPropertyUpdate(); }
  // The record is untyped bytes plus a size, both passed on without looking inside. An override
  // that fills the record itself must keep within the given size and follow the layout that the
  // caller decodes.
  DWORD GetStatus(BYTE* record, DWORD size) override { return inner_.GetStatus(record, size); }
  DWORD GetStateChangeTick() override { return inner_.GetStateChangeTick(); }
  DWORD IsSilentMode() override { return inner_.IsSilentMode(); }
  DWORD ReportUserInput(DWORD lastInputTick, BYTE fullscreen) override {
    return inner_.ReportUserInput(lastInputTick, fullscreen);
  }
  int32_t GetEdition() override { return inner_.GetEdition(); }
  DWORD GetTunnelixStatus(BYTE* record, DWORD size) override { return inner_.GetTunnelixStatus(record, size); }
  // This is also the name of a Win32 macro. Where windows.h has it defined, the preprocessor turns
  // the method into GetComputerNameW or GetComputerNameA. That does no harm as long as the
  // interface header and this one are read with the same macro state; otherwise the names differ
  // and override fails to compile.
  DWORD GetComputerName(LPWSTR buffer, DWORD size) override { return inner_.GetComputerName(buffer, size); }
  DWORD GetOtherProducts(LPWSTR buffer, DWORD size) override { return inner_.GetOtherProducts(buffer, size); }
  // The BOOL result and the extra value come back independently, and neither is normalised here.
  // Callers should test the result against zero rather than compare it with TRUE, since a BOOL is
  // an int and may hold other nonzero values.
  BOOL GetComponentState(LPCWSTR component, int32_t* extra) override {
    return inner_.GetComponentState(component, extra);
  }
  BOOL IsProgramUpToDate(DWORD reserved) override { return inner_.IsProgramUpToDate(reserved); }
  BOOL IsPasswordSet() override { return inner_.IsPasswordSet(); }
  BOOL CheckPassword(LPCWSTR password) override { return inner_.CheckPassword(password); }
  DWORD GetDustRangerDefaultScanInterval() override { return inner_.GetDustRangerDefaultScanInterval(); }
  // One of two overloads; the other takes a DWORD and is forwarded separately, so a test that must
  // catch every request overrides both. BOOL is int, so ScheduleBootTimeScan(1) selects this one,
  // a DWORD variable selects the other, and 1u is ambiguous because it needs an equally ranked
  // conversion for either. Overriding just one in a derived class hides the other from calls made
  // through that derived type, unless a using declaration brings it back; calls through IZemroCore
  // are not affected.
  DWORD ScheduleBootTimeScan(BOOL on) override { return inner_.ScheduleBootTimeScan(on); }
  BOOL IsBootTimeScanScheduled() override { return inner_.IsBootTimeScanScheduled(); }
  // Three numbers and three text buffers are filled directly by the wrapped core, and no copy of
  // the address, user or password stays in the wrapper. Each size belongs to the buffer just
  // before it. Since all three pairs have the same types, a swapped pair would still compile, so
  // the order here has to be checked by eye.
  DWORD GetProxySettings(DWORD* mode, DWORD* authentication, DWORD* port, LPWSTR address, DWORD addressSize,
                         LPWSTR user, DWORD userSize, LPWSTR password, DWORD passwordSize) override {
    return inner_.GetProxySettings(mode, authentication, port, address, addressSize, user, userSize, password,
                                   passwordSize);
  }
  DWORD SetProxySettings(DWORD mode, DWORD authentication, DWORD port, LPCWSTR address, LPCWSTR user,
                         LPCWSTR password) override {
    return inner_.SetProxySettings(mode, authentication, port, address, user, password);
  }
  // Returns the wrapped core's own provider object, not a wrapper around it. Calls the caller then
  // makes on that provider go past this class, so a test that wants to see them must return its
  // own IZemroProvider from here.
  IZemroProvider* GetProvider(LPCWSTR name) override { return inner_.GetProvider(name); }
  // Shares its name with the Win32 multimedia macro PlaySound, so the interface and this header
  // need the same macro state here too, or the override no longer matches.
  DWORD PlaySound(DWORD sound) override { return inner_.PlaySound(sound); }
  BOOL IsSoundInstalled() override { return inner_.IsSoundInstalled(); }
  DWORD DeleteSoundPack() override { return inner_.DeleteSoundPack(); }
  DWORD GetSandboxSize(DWORD reserved, DWORD* size) override { return inner_.GetSandboxSize(reserved, size); }
  DWORD DownloadFile(LPCWSTR url, LPCWSTR file, DWORD* status) override {
    return inner_.DownloadFile(url, file, status);
  }
  DWORD LaunchChrome(DWORD mode, LPCWSTR url) override { return inner_.LaunchChrome(mode, url); }
  DWORD UpdateGoogleDriveOffer(DWORD reserved) override { return inner_.UpdateGoogleDriveOffer(reserved); }
  DWORD UpdateDropboxOffer(DWORD reserved) override { return inner_.UpdateDropboxOffer(reserved); }
  DWORD DisconnectTunnelix() override { return inner_.DisconnectTunnelix(); }
  DWORD UnmountSandboxStorage(DWORD reserved) override { return inner_.UnmountSandboxStorage(reserved); }
  // The handle is made by the wrapped core and is only meaningful to it. A test that invents a
  // handle here must also override CloseSandboxConfig and each sandbox or Sandmoor method its code
  // calls with that handle, because those that are not overridden would pass the invented value
  // on.
  DWORD OpenSandboxConfig(HANDLE* config) override { return inner_.OpenSandboxConfig(config); }
  DWORD CloseSandboxConfig(HANDLE config) override { return inner_.CloseSandboxConfig(config); }
  DWORD GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) override {
    return inner_.GetSandboxDeleteState(reserved, deleteContents, browsersDeletePending);
  }
  // Both answer ids are uint32_t and stand side by side, so the compiler cannot tell them apart;
  // keep the first before the second in this forwarder and in any override.
  DWORD AnswerAutoSandboxScan(DWORD reserved, uint32_t firstAnswerId, uint32_t secondAnswerId,
                              int32_t answer) override {
    return inner_.AnswerAutoSandboxScan(reserved, firstAnswerId, secondAnswerId, answer);
  }
  // The record is passed by reference the whole way, so the wrapped core sees the caller's own
  // object. An override that wants to inspect it after the call returns should store a copy, not
  // its address.
  DWORD AddAutoSandboxExclusion(DWORD reserved, const AutoSandboxScanRecord& record) override {
    return inner_.AddAutoSandboxExclusion(reserved, record);
  }
  DWORD GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) override {
    return inner_.GetSandmoorDesktopIcon(config, icon);
  }
  // Five of the six outputs are int32_t pointers, so an exchange of, say, alt and shift would
  // compile without a warning. SetSandmoorHotkey takes its values in the same order: enabled,
  // ctrl, alt, shift, win, key.
  DWORD GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift, int32_t* win,
                          BYTE* key) override {
    return inner_.GetSandmoorHotkey(config, enabled, ctrl, alt, shift, win, key);
  }
  // The records pointer, the count and the size are all outputs and belong together: an override
  // that replaces the list has to set the three consistently. InstallLanguages takes records with
  // a count but no byte size.
  BOOL GetLanguageList(BYTE** records, DWORD* count, DWORD* size, DWORD flags) override {
    return inner_.GetLanguageList(records, count, size, flags);
  }
  DWORD InstallLanguages(const BYTE* records, DWORD count, DWORD* result, DWORD flags) override {
    return inner_.InstallLanguages(records, count, result, flags);
  }
  DWORD StopHomeNetworkScan() override { return inner_.StopHomeNetworkScan(); }
  DWORD FixSystemTime() override { return inner_.FixSystemTime(); }
  DWORD StartSkipfastScan() override { return inner_.StartSkipfastScan(); }
  DWORD CreateSkipfastHdd() override { return inner_.CreateSkipfastHdd(); }
  // Text comes back in a std::u16string that the caller owns, so there is no buffer size to
  // respect and nothing to release. Its char16_t elements are a different type from the wchar_t
  // behind LPWSTR, even though both are 16 bits wide on Windows, so an override cannot assign a
  // wide literal to it; it needs a u"" literal.
  DWORD GetSkipfastCdDrives(std::u16string& drives) override { return inner_.GetSkipfastCdDrives(drives); }
  DWORD BurnSkipfastCd(LPCWSTR deviceId) override { return inner_.BurnSkipfastCd(deviceId); }
  DWORD GetSkipfastUsbDrives(std::u16string& drives) override { return inner_.GetSkipfastUsbDrives(drives); }
  DWORD CreateSkipfastUsb(int32_t volumeId, int32_t deviceId) override {
    return inner_.CreateSkipfastUsb(volumeId, deviceId);
  }
  DWORD ApplyDustRangerSchedule() override { return inner_.ApplyDustRangerSchedule(); }
  DWORD OpenUiExtensions(DWORD reserved) override { return inner_.OpenUiExtensions(reserved); }
  DWORD StartTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.StartTask(taskGuid, flags); }
  DWORD StopTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.StopTask(taskGuid, flags); }
  DWORD PauseTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.PauseTask(taskGuid, flags); }
  DWORD ResumeTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.ResumeTask(taskGuid, flags); }
  // The length is passed by pointer, unlike the plain size in most text getters here, so the
  // wrapped core can both read it and change it. An override that supplies its own GUID has to
  // treat it as an output as well.
  DWORD CreateTask(LPWSTR taskGuid, DWORD* length) override { return inner_.CreateTask(taskGuid, length); }
  DWORD DeleteTask(LPCWSTR taskGuid) override { return inner_.DeleteTask(taskGuid); }
  DWORD GetTaskProgressText(DWORD reserved, LPCWSTR item, LPWSTR buffer, DWORD size) override {
    return inner_.GetTaskProgressText(reserved, item, buffer, size);
  }
  // Starts an enumeration whose handle then goes to FindNextTask and FindTaskClose. A test that
  // fakes the task list overrides all three; otherwise its made-up handle ends up in the wrapped
  // core with the next step or the close.
  DWORD FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) override {
    return inner_.FindFirstTask(find, taskGuid, size);
  }
  DWORD FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) override {
    return inner_.FindNextTask(find, taskGuid, size);
  }
  DWORD FindTaskClose(HANDLE find) override { return inner_.FindTaskClose(find); }
  // The result is a pointer written by the wrapped core, in contrast to the getters that fill a
  // buffer of the caller's. The wrapper does not record it, so the duty to release it stays
  // between the caller and the wrapped core.
  DWORD ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) override {
    return inner_.ConvertScanAreas(paths, result, mode);
  }
  // Carries raw bytes in a void buffer, while GetUIString carries wide text. They are separate
  // entry points, so replacing a named value for a test means overriding the one that the code
  // under test really calls.
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override { return inner_.GetUIValue(name, buffer, size); }
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override { return inner_.SetUIValue(name, data, size); }
  DWORD GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) override { return inner_.GetUIString(name, buffer, size); }
  DWORD SetUIString(LPCWSTR name, LPCWSTR text) override { return inner_.SetUIString(name, text); }
  // Sandbox settings.
  DWORD GetSandboxTitlebarChange(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxTitlebarChange(config, value);
  }
  DWORD SetSandboxTitlebarChange(HANDLE config, int32_t value) override {
    return inner_.SetSandboxTitlebarChange(config, value);
  }
  DWORD GetSandboxInfoPopup(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxInfoPopup(config, value);
  }
  DWORD SetSandboxInfoPopup(HANDLE config, int32_t value) override { return inner_.SetSandboxInfoPopup(config, value); }
  DWORD GetSandboxScreenCapture(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxScreenCapture(config, value);
  }
  DWORD SetSandboxScreenCapture(HANDLE config, int32_t value) override {
    return inner_.SetSandboxScreenCapture(config, value);
  }
  // From here through the sandbox and Sandmoor settings, many getters and setters share one
  // signature: a handle plus an int32_t or a pointer to one. The compiler would accept a forwarder
  // that calls the wrong neighbour, such as GetSandboxIpc in place of GetSandboxJob, so when
  // adding a pair check that the name on both sides is the same.
  DWORD GetSandboxJob(HANDLE config, int32_t* value) override { return inner_.GetSandboxJob(config, value); }
  DWORD SetSandboxJob(HANDLE config, int32_t value) override { return inner_.SetSandboxJob(config, value); }
  DWORD GetSandboxDropRights(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxDropRights(config, value);
  }
  DWORD SetSandboxDropRights(HANDLE config, int32_t value) override {
    return inner_.SetSandboxDropRights(config, value);
  }
  DWORD GetSandboxWndClass(HANDLE config, int32_t* value) override { return inner_.GetSandboxWndClass(config, value); }
  DWORD SetSandboxWndClass(HANDLE config, int32_t value) override { return inner_.SetSandboxWndClass(config, value); }
  DWORD GetSandboxIpc(HANDLE config, int32_t* value) override { return inner_.GetSandboxIpc(config, value); }
  DWORD SetSandboxIpc(HANDLE config, int32_t value) override { return inner_.SetSandboxIpc(config, value); }
  // Has a browser selector between the handle and the value, unlike the other web settings. An
  // override that keeps the value in a single field would mix up the browsers; it needs one value
  // per selector.
  DWORD GetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t* value) override {
    return inner_.GetSandboxWebAutoSandbox(config, browser, value);
  }
  DWORD SetSandboxWebAutoSandbox(HANDLE config, DWORD browser, int32_t value) override {
    return inner_.SetSandboxWebAutoSandbox(config, browser, value);
  }
  DWORD GetSandboxWebSmartVirtualization(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxWebSmartVirtualization(config, value);
  }
  DWORD SetSandboxWebSmartVirtualization(HANDLE config, int32_t value) override {
    return inner_.SetSandboxWebSmartVirtualization(config, value);
  }
  DWORD GetSandboxWebStorage(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxWebStorage(config, value);
  }
  DWORD SetSandboxWebStorage(HANDLE config, int32_t value) override {
    return inner_.SetSandboxWebStorage(config, value);
  }
  DWORD GetSandboxWebUpdaters(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxWebUpdaters(config, value);
  }
  DWORD SetSandboxWebUpdaters(HANDLE config, int32_t value) override {
    return inner_.SetSandboxWebUpdaters(config, value);
  }
  DWORD SetSandmoorDesktopIcon(HANDLE config, int32_t icon) override {
    return inner_.SetSandmoorDesktopIcon(config, icon);
  }
  DWORD GetSandmoorFadeEffect(HANDLE config, int32_t* value) override {
    return inner_.GetSandmoorFadeEffect(config, value);
  }
  DWORD SetSandmoorFadeEffect(HANDLE config, int32_t value) override {
    return inner_.SetSandmoorFadeEffect(config, value);
  }
  DWORD GetSandmoorSecuredDns(HANDLE config, int32_t* value) override {
    return inner_.GetSandmoorSecuredDns(config, value);
  }
  DWORD SetSandmoorSecuredDns(HANDLE config, int32_t value) override {
    return inner_.SetSandmoorSecuredDns(config, value);
  }
  DWORD GetSandmoorKeyboard(HANDLE config, int32_t* value) override {
    return inner_.GetSandmoorKeyboard(config, value);
  }
  DWORD SetSandmoorKeyboard(HANDLE config, int32_t value) override { return inner_.SetSandmoorKeyboard(config, value); }
  DWORD GetSandboxIAccessFlags(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxIAccessFlags(config, value);
  }
  DWORD SetSandboxIAccessFlags(HANDLE config, int32_t value) override {
    return inner_.SetSandboxIAccessFlags(config, value);
  }
  DWORD GetSandboxShellIntegration(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxShellIntegration(config, value);
  }
  DWORD SetSandboxShellIntegration(HANDLE config, int32_t value) override {
    return inner_.SetSandboxShellIntegration(config, value);
  }
  DWORD GetSandboxAdditionalApplications(HANDLE config, int32_t* value) override {
    return inner_.GetSandboxAdditionalApplications(config, value);
  }
  DWORD SetSandboxAdditionalApplications(HANDLE config, int32_t value) override {
    return inner_.SetSandboxAdditionalApplications(config, value);
  }
  DWORD GetSandboxBorder(HANDLE config, int32_t* flags, int32_t* colour, int32_t* thickness) override {
    return inner_.GetSandboxBorder(config, flags, colour, thickness);
  }
  DWORD SetSandboxBorder(HANDLE config, int32_t flags, int32_t colour, int32_t thickness) override {
    return inner_.SetSandboxBorder(config, flags, colour, thickness);
  }
  DWORD GetSandboxCopyLimit(HANDLE config, int32_t* enabled, int32_t* limit) override {
    return inner_.GetSandboxCopyLimit(config, enabled, limit);
  }
  DWORD SetSandboxCopyLimit(HANDLE config, int32_t enabled, int32_t limit) override {
    return inner_.SetSandboxCopyLimit(config, enabled, limit);
  }
  DWORD GetSandboxRamDisk(HANDLE config, int32_t* first, int32_t* second, int32_t* third) override {
    return inner_.GetSandboxRamDisk(config, first, second, third);
  }
  DWORD SetSandboxRamDisk(HANDLE config, int32_t first, int32_t second, int32_t third) override {
    return inner_.SetSandboxRamDisk(config, first, second, third);
  }
  // Four int32_t outputs come back in one call, and SetSandboxWebCleanup takes the same four by
  // value in the same order. A fake that stores them should therefore write them all together.
  DWORD GetSandboxWebCleanup(HANDLE config, int32_t* flags, int32_t* days, int32_t* weekday,
                             int32_t* monthly) override {
    return inner_.GetSandboxWebCleanup(config, flags, days, weekday, monthly);
  }
  DWORD SetSandboxWebCleanup(HANDLE config, int32_t flags, int32_t days, int32_t weekday, int32_t monthly) override {
    return inner_.SetSandboxWebCleanup(config, flags, days, weekday, monthly);
  }
  DWORD GetSandboxReportFile(HANDLE config, int32_t* options, int32_t* days) override {
    return inner_.GetSandboxReportFile(config, options, days);
  }
  DWORD SetSandboxReportFile(HANDLE config, int32_t options, int32_t days) override {
    return inner_.SetSandboxReportFile(config, options, days);
  }
  // The wrapped core supplies the list's memory and size, and the wrapper neither copies nor frees
  // it. If an override hands out memory of its own, a FreeBuffer call on that pointer would still
  // go to the wrapped core, which did not allocate it, so FreeBuffer has to be overridden too.
  DWORD GetSandboxVirtList(HANDLE config, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandboxVirtList(config, buffer, size);
  }
  DWORD AddSandboxVirtItem(HANDLE config, LPCWSTR text, DWORD kind, DWORD reserved) override {
    return inner_.AddSandboxVirtItem(config, text, kind, reserved);
  }
  DWORD RemoveSandboxVirtItem(HANDLE config, LPCWSTR text) override {
    return inner_.RemoveSandboxVirtItem(config, text);
  }
  DWORD GetSandboxExcludeList(HANDLE config, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandboxExcludeList(config, buffer, size);
  }
  DWORD AddSandboxExcludeListItem(HANDLE config, LPCWSTR text) override {
    return inner_.AddSandboxExcludeListItem(config, text);
  }
  DWORD RemoveSandboxExcludeListItem(HANDLE config, LPCWSTR text) override {
    return inner_.RemoveSandboxExcludeListItem(config, text);
  }
  DWORD GetSandboxAccessList(HANDLE config, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandboxAccessList(config, buffer, size);
  }
  DWORD AddSandboxAccessListItem(HANDLE config, LPCWSTR text) override {
    return inner_.AddSandboxAccessListItem(config, text);
  }
  DWORD RemoveSandboxAccessListItem(HANDLE config, LPCWSTR text) override {
    return inner_.RemoveSandboxAccessListItem(config, text);
  }
  DWORD GetSandboxedProcesses(HANDLE config, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandboxedProcesses(config, buffer, size);
  }
  // Two results again: the returned code and the int behind result. A test that suppresses the
  // launch must fill both for its caller.
  DWORD RunSandboxed(DWORD reserved, LPCWSTR path, DWORD flags, int32_t* result) override {
    return inner_.RunSandboxed(reserved, path, flags, result);
  }
  DWORD TerminateSandboxedProcess(int32_t processId) override { return inner_.TerminateSandboxedProcess(processId); }
  DWORD TerminateAllSandboxedProcesses(HANDLE config) override { return inner_.TerminateAllSandboxedProcesses(config); }
  DWORD GetSandboxPrivacyList(DWORD reserved, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandboxPrivacyList(reserved, buffer, size);
  }
  DWORD SetSandboxPrivacyList(DWORD reserved, const BYTE* records, DWORD size) override {
    return inner_.SetSandboxPrivacyList(reserved, records, size);
  }
  // Forwards whatever pointer arrives, with no check of which call produced it. An override that
  // recognises its own buffers should release those itself and pass the rest to
  // ForwardingCore::FreeBuffer.
  DWORD FreeBuffer(void* buffer) override { return inner_.FreeBuffer(buffer); }
  // File exclusions.
  DWORD UpdateHashExclusion(LPCWSTR url, LPCWSTR path, DWORD flags, DWORD mode) override {
    return inner_.UpdateHashExclusion(url, path, flags, mode);
  }
  // Explorer scans and the suite's files that the tray opens.
  DWORD StartScanOnAreas(LPCWSTR areas, LPWSTR taskGuid, DWORD size) override {
    return inner_.StartScanOnAreas(areas, taskGuid, size);
  }
  DWORD InstallTheme(LPCWSTR path) override { return inner_.InstallTheme(path); }
  DWORD InstallSoundPack(LPCWSTR path) override { return inner_.InstallSoundPack(path); }

  // Alerts.
  DWORD SendTestAlert(LPCWSTR channel, LPCWSTR recipient, LPWSTR message, DWORD size) override {
    return inner_.SendTestAlert(channel, recipient, message, size);
  }
  // Threat alerts.
  DWORD BeginItemActions(DWORD* batch) override { return inner_.BeginItemActions(batch); }
  // Several neighbouring parameters are plain DWORDs: kindFlags, value1, value2, typeWord and
  // done. A slip in their order would go unnoticed by the compiler and show only as wrong values
  // in the wrapped core. The batch is the last argument here, as it is in the four item actions
  // below.
  DWORD RecordItemAction(DWORD* answerFlags, DWORD reserved, LPCWSTR object, LPCWSTR detectionName, DWORD kindFlags,
                         DWORD value1, DWORD value2, DWORD typeWord, DWORD done, LPCWSTR shield, int32_t action,
                         DWORD batch) override {
    return inner_.RecordItemAction(answerFlags, reserved, object, detectionName, kindFlags, value1, value2, typeWord,
                                   done, shield, action, batch);
  }
  DWORD EndItemActions(DWORD batch) override { return inner_.EndItemActions(batch); }
  // DeleteItem, RepairItem, FixItem and MoveItemToChest have identical parameter lists, so only
  // the method name decides which action is carried out. A test that must prevent any action on an
  // item has to override all four, and should set resultStatus as well as the returned code.
  DWORD DeleteItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                   DWORD* resultStatus, DWORD batch) override {
    return inner_.DeleteItem(sessionId, object, detectionName, value1, value2, status, resultStatus, batch);
  }
  DWORD RepairItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                   DWORD* resultStatus, DWORD batch) override {
    return inner_.RepairItem(sessionId, object, detectionName, value1, value2, status, resultStatus, batch);
  }
  DWORD FixItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2, DWORD status,
                DWORD* resultStatus, DWORD batch) override {
    return inner_.FixItem(sessionId, object, detectionName, value1, value2, status, resultStatus, batch);
  }
  DWORD MoveItemToChest(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, DWORD value1, DWORD value2,
                        DWORD status, DWORD* resultStatus, DWORD batch) override {
    return inner_.MoveItemToChest(sessionId, object, detectionName, value1, value2, status, resultStatus, batch);
  }
  // Shield control.
  IZemroProvider* GetEmailShield() override { return inner_.GetEmailShield(); }
  // The named shield getters are separate from GetProvider: overriding GetProvider to return a
  // fake does not change what these return. Replace whichever getter the code under test uses, or
  // both.
  IZemroProvider* GetFileSystemShield() override { return inner_.GetFileSystemShield(); }
  IZemroProvider* GetWebShield() override { return inner_.GetWebShield(); }
  IZemroProvider* GetAntiSpamShield() override { return inner_.GetAntiSpamShield(); }
  IZemroProvider* GetBehaviorShield() override { return inner_.GetBehaviorShield(); }
  IZemroProvider* GetSharepointShield() override { return inner_.GetSharepointShield(); }
  IZemroProvider* GetExchangeShield() override { return inner_.GetExchangeShield(); }
  IZemroProvider* GetZuzuvuRudOzavuv() override { return inner_.GetZuzuvuRudOzavuv(); }
  DWORD SetSilentMode(BOOL on) override { return inner_.SetSilentMode(on); }
  DWORD SignalEvent(DWORD id, DWORD value) override { return inner_.SignalEvent(id, value); }
  // The home page's status summary and the cloud-services page.
  DWORD RefreshStatus() override { return inner_.RefreshStatus(); }
  DWORD GetCloudConnectionState(BYTE* record, DWORD size) override {
    return inner_.GetCloudConnectionState(record, size);
  }
  // The text is narrow and comes with an explicit length. An override that records it should copy
  // exactly that many characters, since nothing here promises a terminator. ReportFeatureEvent has
  // the same signature but is a call of its own.
  DWORD ReportFeatureUsage(DWORD feature, const char* text, DWORD length) override {
    return inner_.ReportFeatureUsage(feature, text, length);
  }
  // Settings packages and samples for the lab.
  DWORD ExportSettings(LPCWSTR packagePath, DWORD componentMask, DWORD programVersion) override {
    return inner_.ExportSettings(packagePath, componentMask, programVersion);
  }
  DWORD OpenSettingsPackage(LPCWSTR packagePath, LPCWSTR extractionFolder, DWORD* componentMask,
                            int32_t* editionType) override {
    return inner_.OpenSettingsPackage(packagePath, extractionFolder, componentMask, editionType);
  }
  DWORD ImportSettings(LPCWSTR extractionFolder, DWORD componentMask) override {
    return inner_.ImportSettings(extractionFolder, componentMask);
  }
  // The fields pointer and fieldCount describe one array, and both are passed on without being
  // read. An override that keeps the fields for a later check must copy them during the call, as
  // the wrapper does nothing to extend their life.
  DWORD SubmitFile(LPCWSTR file, LPCWSTR displayName, LPCWSTR subject, DWORD kind, DWORD flags, DWORD fieldCount,
                   const ZemroSubmitField* fields) override {
    return inner_.SubmitFile(file, displayName, subject, kind, flags, fieldCount, fields);
  }
  // Sandbox storage, the Sandmoor desktop's hot key and clipboard.
  DWORD GetSandboxStorageDriveFlags(HANDLE config, int32_t* choice, LPCWSTR* volume, LPCWSTR* folder) override {
    return inner_.GetSandboxStorageDriveFlags(config, choice, volume, folder);
  }
  DWORD SetSandboxStorageDriveFlags(HANDLE config, int32_t choice, LPCWSTR volume, LPCWSTR folder) override {
    return inner_.SetSandboxStorageDriveFlags(config, choice, volume, folder);
  }
  // The drive getter above this one returns its volume and folder as pointers instead of filling
  // buffers, so an override of it must point them at strings that outlive the call. Here the
  // letter is a single WCHAR written in place, with no such concern.
  DWORD GetSandboxStorageMountFlags(HANDLE config, int32_t* flags, WCHAR* letter) override {
    return inner_.GetSandboxStorageMountFlags(config, flags, letter);
  }
  DWORD SetSandboxStorageMountFlags(HANDLE config, int32_t flags, WCHAR letter) override {
    return inner_.SetSandboxStorageMountFlags(config, flags, letter);
  }
  DWORD SetSandmoorHotkey(HANDLE config, int32_t enabled, int32_t ctrl, int32_t alt, int32_t shift, int32_t win,
                          BYTE key) override {
    return inner_.SetSandmoorHotkey(config, enabled, ctrl, alt, shift, win, key);
  }
  DWORD GetSandmoorClipboard(HANDLE config, int32_t* enabled, int32_t* choice) override {
    return inner_.GetSandmoorClipboard(config, enabled, choice);
  }
  DWORD SetSandmoorClipboard(HANDLE config, int32_t enabled, int32_t choice) override {
    return inner_.SetSandmoorClipboard(config, enabled, choice);
  }
  // The entries pointer comes without a count, so an override that fills it must know from the
  // interface how many entries the caller provides.
  DWORD GetShieldStatisticsHistory(ShieldScanHistoryEntry* entries) override {
    return inner_.GetShieldStatisticsHistory(entries);
  }
  // Updates.
  DWORD GetDefinitionsUpdateId(LPWSTR buffer, DWORD* length) override {
    return inner_.GetDefinitionsUpdateId(buffer, length);
  }
  DWORD GetProgramUpdateId(LPWSTR buffer, DWORD* length) override { return inner_.GetProgramUpdateId(buffer, length); }
  DWORD StartUpdate(LPCWSTR updateId, DWORD reserved) override { return inner_.StartUpdate(updateId, reserved); }
  int32_t GetProgramUpdateOfferId() override { return inner_.GetProgramUpdateOfferId(); }
  DWORD IsRestartPending() override { return inner_.IsRestartPending(); }
  // Keeps the returned code apart from the process's exit code, which arrives through the pointer.
  // A test that replaces the launch should decide on both values, for instance to act out a
  // process that starts but then reports a failure.
  DWORD RunProcess(DWORD mode, LPCWSTR commandLine, DWORD* exitCode) override {
    return inner_.RunProcess(mode, commandLine, exitCode);
  }
  // The VPN's locations.
  DWORD GetTunnelixServerCount(int32_t* count) override { return inner_.GetTunnelixServerCount(count); }
  // The caller gives the capacity of its array and gets the count back. GetTunnelixServerCount is
  // forwarded independently: if a test overrides only this method to give 3 servers while the
  // wrapped core counts 10, the caller sees two numbers that disagree.
  DWORD GetTunnelixServers(engine::_vpnTunnelixServer* servers, int32_t capacity, int32_t* count) override {
    return inner_.GetTunnelixServers(servers, capacity, count);
  }
  // The UI extensions and the switch into the safe-browsing desktop.
  DWORD CloseUiExtensions(DWORD reserved) override { return inner_.CloseUiExtensions(reserved); }
  // Fetching an event and completing it are two calls, and the wrapper does not link them. If a
  // test makes up an event here, the matching CompleteUiExtensionEvent would carry it into the
  // wrapped core, which never issued it, so both need an override.
  DWORD GetUiExtensionEvent(const engine::UiExtensionCallbacks* callbacks, engine::UiExtensionEvent* event) override {
    return inner_.GetUiExtensionEvent(callbacks, event);
  }
  DWORD CompleteUiExtensionEvent(const engine::UiExtensionEvent* event,
                                 const engine::UiExtensionResult* result) override {
    return inner_.CompleteUiExtensionEvent(event, result);
  }
  DWORD UiExtensionsNeedReload() override { return inner_.UiExtensionsNeedReload(); }
  DWORD ReloadUiExtensions(DWORD reserved) override { return inner_.ReloadUiExtensions(reserved); }
  DWORD CallUiExtensionMethod(LPCWSTR method, LPCWSTR argument, const engine::UiExtensionCallbacks* callbacks,
                              engine::UiExtensionEvent* event, DWORD reserved) override {
    return inner_.CallUiExtensionMethod(method, argument, callbacks, event, reserved);
  }
  DWORD InvokeUiExtension(LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second,
                          const engine::UiExtensionCallbacks* callbacks) override {
    return inner_.InvokeUiExtension(input, output, size, second, callbacks);
  }
  DWORD UiExtensionHostCall(DWORD a, DWORD b) override { return inner_.UiExtensionHostCall(a, b); }
  DWORD IsSandboxRebootNeeded(DWORD* needed) override { return inner_.IsSandboxRebootNeeded(needed); }
  DWORD IsSecureDnsEnabled() override { return inner_.IsSecureDnsEnabled(); }
  DWORD EnableSecureDns() override { return inner_.EnableSecureDns(); }
  DWORD DisableSecureDns() override { return inner_.DisableSecureDns(); }
  DWORD GetSandmoorDesktopOption(DWORD reserved, int32_t* option) override {
    return inner_.GetSandmoorDesktopOption(reserved, option);
  }
  DWORD EnterSandmoorDesktop(DWORD reserved) override { return inner_.EnterSandmoorDesktop(reserved); }
  DWORD GetSandmoorTaskbarApps(DWORD reserved, BYTE** buffer, DWORD* size) override {
    return inner_.GetSandmoorTaskbarApps(reserved, buffer, size);
  }
  DWORD SetSandmoorTaskbarApps(DWORD reserved, const BYTE* buffer, DWORD size) override {
    return inner_.SetSandmoorTaskbarApps(reserved, buffer, size);
  }
  DWORD IsFirewallRebootRequired() override { return inner_.IsFirewallRebootRequired(); }

  // The feature pages' commands.
  DWORD DeleteSandboxContents(HANDLE config) override { return inner_.DeleteSandboxContents(config); }
  DWORD MountSandboxStorage(HANDLE config) override { return inner_.MountSandboxStorage(config); }
  // Takes the server by reference, so unlike the pointer parameters elsewhere it has no null case
  // to handle.
  DWORD ConnectTunnelix(const engine::_vpnTunnelixServer& server) override { return inner_.ConnectTunnelix(server); }
  DWORD StartSkipfastClean(int32_t depth) override { return inner_.StartSkipfastClean(depth); }
  DWORD BootSkipfast() override { return inner_.BootSkipfast(); }
  DWORD ReportFeatureEvent(DWORD feature, const char* text, DWORD length) override {
    return inner_.ReportFeatureEvent(feature, text, length);
  }
  // StartTask, StartTaskOnAreas and StartScanOnAreas are three independent ways to begin a scan or
  // task. Overriding one does not catch work started through the others.
  DWORD StartTaskOnAreas(LPCWSTR taskGuid, LPCWSTR areas, DWORD first, DWORD second, DWORD third) override {
    return inner_.StartTaskOnAreas(taskGuid, areas, first, second, third);
  }
  DWORD StartHomeNetworkScan(DWORD flags) override { return inner_.StartHomeNetworkScan(flags); }
  DWORD GetHomeNetworkScanResults(BYTE** buffer, DWORD* size) override {
    return inner_.GetHomeNetworkScanResults(buffer, size);
  }
  // Returns narrow text in a std::string, while the Skipfast drive lists use std::u16string, so a
  // fake has to supply the right kind of literal for each.
  DWORD GetSkipfastResults(std::string& results) override { return inner_.GetSkipfastResults(results); }
  DWORD GetDustRangerState(int32_t* state) override { return inner_.GetDustRangerState(state); }
  DWORD StartDustRangerScan() override { return inner_.StartDustRangerScan(); }
  DWORD StopDustRangerScan() override { return inner_.StopDustRangerScan(); }
  DWORD PauseDustRangerScan() override { return inner_.PauseDustRangerScan(); }
  DWORD ResumeDustRangerScan() override { return inner_.ResumeDustRangerScan(); }
  DWORD GetDustRangerScanStatus(DWORD* serviceState, DWORD* second, DWORD* third) override {
    return inner_.GetDustRangerScanStatus(serviceState, second, third);
  }
  DWORD ResetSettings(BOOL programSettings, BOOL shieldSettings) override {
    return inner_.ResetSettings(programSettings, shieldSettings);
  }
  DWORD ResetSandmoor(HANDLE config) override { return inner_.ResetSandmoor(config); }

  // System maintenance and the mail shield's certificate.
  DWORD ResetNetworkStack(DWORD removeLayeredProviders) override {
    return inner_.ResetNetworkStack(removeLayeredProviders);
  }
  DWORD GetOfferFlag(LPCWSTR name, int32_t* flag) override { return inner_.GetOfferFlag(name, flag); }
  // The DWORD twin of the BOOL overload above. Each forwards its own parameter type, so the
  // wrapped core is entered through the same overload that the caller chose.
  DWORD ScheduleBootTimeScan(DWORD enable) override { return inner_.ScheduleBootTimeScan(enable); }
  DWORD RunUninstall() override { return inner_.RunUninstall(); }
  DWORD GetMailShieldCertificate(BYTE* buffer, DWORD* length) override {
    return inner_.GetMailShieldCertificate(buffer, length);
  }

  // The support package.
  DWORD SendJsonRequest(const std::u16string& request, std::u16string& reply) override {
    return inner_.SendJsonRequest(request, reply);
  }
  // The steps of a support package are forwarded one by one, and their order is neither recorded
  // nor enforced. A test that checks the order, such as a begin before the write and an end after
  // it, has to log the calls in its own overrides.
  DWORD BeginSupportPackage() override { return inner_.BeginSupportPackage(); }
  DWORD WriteSupportPackage(LPCWSTR packagePath, DWORD flags, DWORD protect) override {
    return inner_.WriteSupportPackage(packagePath, flags, protect);
  }
  DWORD EndSupportPackage() override { return inner_.EndSupportPackage(); }
  DWORD AddSupportPackageContact(LPCWSTR contactPath, LPCWSTR email, LPCWSTR comment) override {
    return inner_.AddSupportPackageContact(contactPath, email, comment);
  }
  // The file list is passed by const reference and is not copied on the way. An override that
  // keeps it for later assertions should copy the list, and also the text behind the four string
  // pointers.
  DWORD UploadSupportPackage(const std::list<std::u16string>& files, LPCWSTR server, LPCWSTR folder, LPCWSTR user,
                             LPCWSTR password) override {
    return inner_.UploadSupportPackage(files, server, folder, user, password);
  }

  DWORD ShredFiles(LPCWSTR paths, DWORD algorithm, DWORD passes, LPCWSTR trimLetters) override {
    return inner_.ShredFiles(paths, algorithm, passes, trimLetters);
  }
  DWORD ShredFreeSpace(LPCWSTR root, DWORD algorithm, DWORD passes, DWORD freeSpace, DWORD clusterTips, DWORD mft,
                       DWORD fat) override {
    return inner_.ShredFreeSpace(root, algorithm, passes, freeSpace, clusterTips, mft, fat);
  }
  DWORD ShredPartition(LPCWSTR root, DWORD algorithm, DWORD passes) override {
    return inner_.ShredPartition(root, algorithm, passes);
  }
  // Runs on the calling thread without waiting for a lock, so it can be called while a shredding
  // call is still inside the wrapped core on another thread. Fields that a test's overrides add
  // and share between such calls need their own synchronisation.
  DWORD CancelShredding() override { return inner_.CancelShredding(); }

  DWORD RequestReboot() override { return inner_.RequestReboot(); }
  DWORD CreateRescueDisk(LPCWSTR taskGuid, DWORD kind, LPCWSTR target, DWORD toolkitKind, LPCWSTR toolkitFolder,
                         DWORD mode) override {
    return inner_.CreateRescueDisk(taskGuid, kind, target, toolkitKind, toolkitFolder, mode);
  }
  DWORD CancelRescueDisk(LPCWSTR taskGuid, DWORD reserved) override {
    return inner_.CancelRescueDisk(taskGuid, reserved);
  }
  DWORD SetAccountUid(const char* accountUid) override { return inner_.SetAccountUid(accountUid); }

 private:
  // Private, so a derived test class cannot call it directly. An override that wants the normal
  // behaviour as well calls the qualified base method, for example
  // ForwardingCore::StartTask(taskGuid, flags); the unqualified name would call the override again
  // without end. Being a reference, it also rules out copy assignment of the wrapper.
  IZemroCore& inner_;
};

}  // namespace apptest
