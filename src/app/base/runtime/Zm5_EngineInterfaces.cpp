/*
 * Loads the engine's library and collects its interfaces in a fixed order: core, log, the core's
 * notification sink, then the firewall and its sink. A failure up to the core's sink stops the
 * start, while a missing firewall does not. After a failed start the interface pointers are null
 * again, which also turns Disconnect into a no-op.
 */
#include "app/base/runtime/Zm5_EngineInterfaces.h"

#include "crt/ErrorCodes.h"
#include "crt/ErrorTexts.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/UserReport.h"

bool Zm5_EngineInterfaces::LoadEngineInterfaces(const std::u16string& programFolder, IZemroNotification* sink,
                                                IZfwNotification* firewallSink) {
  const std::u16string path = programFolder + u"\\" + engine::kDataLibraryFileName;
  const DWORD loaded = library_.Load(path);
  if (loaded == ERROR_PROC_NOT_FOUND) {
    // Does not come back: it ends the process, so the report below is for the other load errors.
    EndForLibraryWithoutCore(loaded);
  }
  // The home program ends quietly here; the reason goes where a message box's would.
  if (loaded != ERROR_SUCCESS) {
    // Null when there is no text for the code; the message then carries the number alone.
    const char16_t* reason = crt::SystemErrorText(loaded);
    win32::ReportToUser(crt::Utf16ToUtf8(crt::FormatW(
        u"kdwData.dll cannot be loaded from \"%s\" (error %u%s%s): without the engine's library the program cannot "
        u"start",
        path.c_str(), loaded, reason != nullptr ? u": " : u"", reason != nullptr ? reason : u"")));
    return false;
  }
  if (ObtainInterfaces(sink, firewallSink)) {
    return true;
  }
  win32::ReportToUser("kdwData.dll gave no engine interfaces: without them the program cannot start");
  // ObtainInterfaces may have stopped halfway, with the core or the log already set.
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
  // The library may come without a firewall, but one that is given and refuses its sink fails the
  // whole start.
  if (library_.GetFirewall(&firewall_) != ERROR_SUCCESS) {
    return true;
  }
  return firewall_->RegisterNotification(firewallSink) == ERROR_SUCCESS;
}

void Zm5_EngineInterfaces::Disconnect() {
  if (core_ == nullptr || disconnected_) {
    return;
  }
  // Set before the call, so a second request that arrives during the core's Disconnect returns at
  // once.
  disconnected_ = true;
  core_->Disconnect();
}

void Zm5_EngineInterfaces::EndForLibraryWithoutCore(DWORD error) {
  // The first number is fixed at 0 and the second is the load error, so error 127 reads "(0/127)".
  const std::u16string text = crt::FormatW(u"Failed to init kdwData.dll (%u/%u)", 0u, error);
  MessageBoxW(nullptr, text.c_str(), u"Error", MB_OK | MB_ICONSTOP);
  // Ends the process without running destructors or exit handlers.
  TerminateProcess(GetCurrentProcess(), kExitDataLibraryWithoutCore);
}
