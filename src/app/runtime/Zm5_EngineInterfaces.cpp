/*
 * Loads the engine's data library, fetches its core, log and firewall interfaces and registers the
 * two notification sinks. Core and log are required, while a library that gives no firewall still
 * counts as loaded. When a required step fails, the three pointers are cleared, so a null core
 * means there is no connection.
 */
#include "app/runtime/Zm5_EngineInterfaces.h"

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"

bool Zm5_EngineInterfaces::LoadEngineInterfaces(const std::u16string& programFolder, IZemroNotification* sink,
                                                IZfwNotification* firewallSink) {
  const DWORD loaded = library_.Load(programFolder + u"\\" + engine::kDataLibraryFileName);
  // This case does not return to the caller: the user sees "(0/127)" in the message and the
  // process ends.
  if (loaded == ERROR_PROC_NOT_FOUND) {
    EndForLibraryWithoutCore(loaded);
  }
  if (loaded != ERROR_SUCCESS) {
    return false;
  }
  if (ObtainInterfaces(sink, firewallSink)) {
    return true;
  }
  core_ = nullptr;
  log_ = nullptr;
  firewall_ = nullptr;
  return false;
}

bool Zm5_EngineInterfaces::ObtainInterfaces(IZemroNotification* sink, IZfwNotification* firewallSink) {
  if (library_.GetZemro(&core_) != ERROR_SUCCESS || library_.GetLog(&log_) != ERROR_SUCCESS) {
    return false;
  }
  if (core_->RegisterNotification(sink, 0, 0) != ERROR_SUCCESS) {
    return false;
  }
  if (library_.GetFirewall(&firewall_) != ERROR_SUCCESS) {
    return true;
  }
  return firewall_->RegisterNotification(firewallSink) == ERROR_SUCCESS;
}

void Zm5_EngineInterfaces::Disconnect() {
  if (core_ == nullptr || disconnected_) {
    return;
  }
  // Set before the call, so a Disconnect that arrives while this one is running returns at once.
  disconnected_ = true;
  core_->Disconnect();
}

void Zm5_EngineInterfaces::EndForLibraryWithoutCore(DWORD error) {
  const std::u16string text = crt::FormatW(u"Failed to init kdwData.dll (%u/%u)", 0u, error);
  MessageBoxW(nullptr, text.c_str(), u"Error", MB_OK | MB_ICONSTOP);
  TerminateProcess(GetCurrentProcess(), kExitDataLibraryWithoutCore);
}
