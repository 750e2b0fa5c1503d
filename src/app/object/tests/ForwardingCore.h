#pragma once

// An engine core that hands every call to another one; a test overrides the calls it wants to see or to act in.

#include "engine/interfaces/IZemroCore.h"

namespace apptest {

class ForwardingCore : public IZemroCore {
 public:
  explicit ForwardingCore(IZemroCore& inner) : inner_(inner) {}
  ~ForwardingCore() override = default;

  DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) override {
    return inner_.RegisterNotification(sink, reserved1, reserved2);
  }
  DWORD Disconnect() override { return inner_.Disconnect(); }
  DWORD RegisterUiSession(LPCWSTR windowStation, LPCWSTR desktop, DWORD processId, LPCWSTR commandLine) override {
    return inner_.RegisterUiSession(windowStation, desktop, processId, commandLine);
  }
  DWORD NotifyUiStarted(DWORD reserved) override { return inner_.NotifyUiStarted(reserved); }
  DWORD ReportUiLibraryMismatch() override { return inner_.ReportUiLibraryMismatch(); }
  DWORD NotifyLanguageLoaded() override { return inner_.NotifyLanguageLoaded(); }
  DWORD ReloadLanguage() override { return inner_.ReloadLanguage(); }
  DWORD HandleDesktopGadget(DWORD installed) override { return inner_.HandleDesktopGadget(installed); }
  DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) override {
    return inner_.GetPropertyString(url, buffer, size);
  }
  DWORD SetPropertyString(LPCWSTR url, LPCWSTR value) override { return inner_.SetPropertyString(url, value); }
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
  DWORD BeginPropertyUpdate(LONG store) override { return inner_.BeginPropertyUpdate(store); }
  DWORD EndPropertyUpdate() override { return inner_.EndPropertyUpdate(); }
  DWORD GetStatus(BYTE* record, DWORD size) override { return inner_.GetStatus(record, size); }
  DWORD GetStateChangeTick() override { return inner_.GetStateChangeTick(); }
  DWORD IsSilentMode() override { return inner_.IsSilentMode(); }
  DWORD ReportUserInput(DWORD lastInputTick, BYTE fullscreen) override {
    return inner_.ReportUserInput(lastInputTick, fullscreen);
  }
  int32_t GetEdition() override { return inner_.GetEdition(); }
  DWORD GetTunnelixStatus(BYTE* record, DWORD size) override { return inner_.GetTunnelixStatus(record, size); }
  BOOL GetComponentState(LPCWSTR component, int32_t* extra) override {
    return inner_.GetComponentState(component, extra);
  }
  BOOL IsProgramUpToDate(DWORD reserved) override { return inner_.IsProgramUpToDate(reserved); }
  BOOL IsPasswordSet() override { return inner_.IsPasswordSet(); }
  BOOL CheckPassword(LPCWSTR password) override { return inner_.CheckPassword(password); }
  DWORD GetDustRangerDefaultScanInterval() override { return inner_.GetDustRangerDefaultScanInterval(); }
  DWORD ScheduleBootTimeScan(BOOL on) override { return inner_.ScheduleBootTimeScan(on); }
  BOOL IsBootTimeScanScheduled() override { return inner_.IsBootTimeScanScheduled(); }
  DWORD GetProxySettings(DWORD* mode, DWORD* authentication, DWORD* port, LPWSTR address, DWORD addressSize,
                         LPWSTR user, DWORD userSize, LPWSTR password, DWORD passwordSize) override {
    return inner_.GetProxySettings(mode, authentication, port, address, addressSize, user, userSize, password,
                                   passwordSize);
  }
  DWORD SetProxySettings(DWORD mode, DWORD authentication, DWORD port, LPCWSTR address, LPCWSTR user,
                         LPCWSTR password) override {
    return inner_.SetProxySettings(mode, authentication, port, address, user, password);
  }
  IZemroProvider* GetProvider(LPCWSTR name) override { return inner_.GetProvider(name); }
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
  DWORD OpenSandboxConfig(HANDLE* config) override { return inner_.OpenSandboxConfig(config); }
  DWORD CloseSandboxConfig(HANDLE config) override { return inner_.CloseSandboxConfig(config); }
  DWORD GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) override {
    return inner_.GetSandboxDeleteState(reserved, deleteContents, browsersDeletePending);
  }
  DWORD GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) override {
    return inner_.GetSandmoorDesktopIcon(config, icon);
  }
  DWORD GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift, int32_t* win,
                          BYTE* key) override {
    return inner_.GetSandmoorHotkey(config, enabled, ctrl, alt, shift, win, key);
  }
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
  DWORD ApplyDustRangerSchedule() override { return inner_.ApplyDustRangerSchedule(); }
  DWORD OpenUiExtensions(DWORD reserved) override { return inner_.OpenUiExtensions(reserved); }
  DWORD StartTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.StartTask(taskGuid, flags); }
  DWORD StopTask(LPCWSTR taskGuid, DWORD flags) override { return inner_.StopTask(taskGuid, flags); }
  DWORD FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) override {
    return inner_.FindFirstTask(find, taskGuid, size);
  }
  DWORD FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) override {
    return inner_.FindNextTask(find, taskGuid, size);
  }
  DWORD FindTaskClose(HANDLE find) override { return inner_.FindTaskClose(find); }
  DWORD ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) override {
    return inner_.ConvertScanAreas(paths, result, mode);
  }
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override { return inner_.GetUIValue(name, buffer, size); }
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override { return inner_.SetUIValue(name, data, size); }
  DWORD GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) override { return inner_.GetUIString(name, buffer, size); }
  DWORD SetUIString(LPCWSTR name, LPCWSTR text) override { return inner_.SetUIString(name, text); }

 private:
  IZemroCore& inner_;
};

}  // namespace apptest
