#pragma once

// The simulated engine core: settings by property URL (also of scan tasks and shields) and named UI values,
// both kept in the engine's persistent stores, the engine's state from its store, and the registered
// notification sink.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "LanguageRecords.h"
#include "ScanAreaTexts.h"
#include "SimulatedProvider.h"
#include "TaskEnumerations.h"
#include "engine/interfaces/IZemroCore.h"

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
  DWORD FindFirstTask(HANDLE* find, LPWSTR taskGuid, DWORD size) override;
  DWORD FindNextTask(HANDLE find, LPWSTR taskGuid, DWORD size) override;
  DWORD FindTaskClose(HANDLE find) override;
  DWORD ConvertScanAreas(LPCWSTR paths, LPWSTR* result, DWORD mode) override;
  DWORD DisconnectTunnelix() override;
  DWORD UnmountSandboxStorage(DWORD reserved) override;
  DWORD OpenSandboxConfig(HANDLE* config) override;
  DWORD CloseSandboxConfig(HANDLE config) override;
  DWORD GetSandboxDeleteState(DWORD reserved, int32_t* deleteContents, int32_t* browsersDeletePending) override;
  DWORD GetSandmoorDesktopIcon(HANDLE config, int32_t* icon) override;
  DWORD GetSandmoorHotkey(HANDLE config, int32_t* enabled, int32_t* ctrl, int32_t* alt, int32_t* shift, int32_t* win,
                          BYTE* key) override;
  BOOL GetLanguageList(BYTE** records, DWORD* count, DWORD* size, DWORD flags) override;
  DWORD InstallLanguages(const BYTE* records, DWORD count, DWORD* result, DWORD flags) override;
  DWORD StopHomeNetworkScan() override;
  DWORD FixSystemTime() override;
  DWORD StartSkipfastScan() override;
  DWORD CreateSkipfastHdd() override;
  DWORD ApplyDustRangerSchedule() override;
  DWORD OpenUiExtensions(DWORD reserved) override;
  DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) override;
  DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) override;
  DWORD GetUIString(LPCWSTR name, LPWSTR buffer, DWORD size) override;
  DWORD SetUIString(LPCWSTR name, LPCWSTR text) override;

  // kdwFreeZemro: the user is gone, so is its sink.
  void EndUse() { sink_ = nullptr; }

 private:
  DWORD SetTaskRunning(LPCWSTR taskGuid, bool running);
  // The proxy setting's stored text; empty when never written.
  std::string ProxyEntry(const char* key);

  SimulatedEngine& engine_;
  std::atomic<IZemroNotification*> sink_ = nullptr;
  TaskEnumerations taskEnumerations_;
  ScanAreaTexts scanAreaTexts_;
  std::atomic<uintptr_t> sandboxConfigs_{0};
  LanguageRecords languages_;
  // Made on first request and kept, as callers never release them.
  std::mutex providersMutex_;
  std::map<std::string, std::unique_ptr<SimulatedProvider>> providers_;
};

}  // namespace enginesim
