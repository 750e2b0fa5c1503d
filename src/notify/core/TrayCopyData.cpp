#include "notify/core/TrayCopyData.h"

#include <string>
#include <string_view>

#include "engine/interfaces/SettingNames.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CopyDataText.h"
#include "notify/core/ExplorerScan.h"
#include "notify/core/SuiteFileOpener.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "suite/common/ProcessTrust.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace notify {
namespace {

constexpr UINT kMessageText = 61377;
constexpr int32_t kNagScreenElement = 86;
// Commands that would start a program or open a window of another program's choosing.
constexpr std::u16string_view kRefusedCommands[] = {u"shell_exec", u"child_window"};

// A request names its sender by a window: the process that owns it must be one of the suite's.
bool IsTrustedSender(HWND sender) {
  if (sender == nullptr || !IsWindow(sender)) {
    return false;
  }
  DWORD process = 0;
  GetWindowThreadProcessId(sender, &process);
  return secIsProcessTrusted(process) != FALSE;
}

// Goes the way of every popup request, so the popup manager's rules hold for it too.
void ShowNagScreen(HWND tray) {
  ZmRemoteContentDialogParams request;
  request.url = u"IDR_HTM_DIALOG_NAG_SCREEN";
  request.deferrable = 0;
  request.visible = 0;
  request.elementId = kNagScreenElement;
  SendMessageW(tray, WM_ZM_SHOW_POPUP, 0, reinterpret_cast<LPARAM>(&request));
}

bool NamesRefusedCommand(const std::u16string& command) {
  for (std::u16string_view refused : kRefusedCommands) {
    if (command.find(refused) != std::u16string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<LRESULT> TrayCopyData::Handle(HWND tray, HWND sender, const COPYDATASTRUCT& data) {
  const std::optional<std::u16string> text = CopyDataText(data);
  switch (data.dwData) {
    case kCopyDataExplorerScan:
      if (text) {
        RunExplorerScan(sink_, *text, explorerScanWindow_);
      }
      return 0;
    case kCopyDataShredFiles:
      return ShredFiles(sender, text);
    case kCopyDataNagScreen:
      ShowNagScreen(tray);
      return 0;
    case kCopyDataOpenSuiteFile:
    case kCopyDataOpenSuiteFileUnasked:
      // Only one of the suite's own processes may install without the user's word.
      if (text) {
        OpenSuiteFile(sink_, tray, *text, data.dwData == kCopyDataOpenSuiteFile || !IsTrustedSender(sender));
      }
      return 0;
    case kCopyDataSandmoor:
      sink_.SwitchToSandmoor(text.value_or(u""), false);
      return 0;
    case kCopyDataStartTunnelix:
      sink_.RunTrayCommand(u"start_tunnelix", 0);
      return TRUE;
    case kCopyDataRunCommand:
      return RunCommand(sender, text);
    case kCopyDataShowMessage:
      return ShowMessage(text);
    default:
      return std::nullopt;
  }
}

// The list is kept for the shredder page, which the user starts himself.
LRESULT TrayCopyData::ShredFiles(HWND sender, const std::optional<std::u16string>& paths) {
  IZemroCore* core = sink_.EngineCore();
  if (core == nullptr || !paths || !IsTrustedSender(sender)) {
    return 0;
  }
  core->SetPropertyString(settings_keys::kShredderPaths, paths->c_str());
  sink_.RunTrayCommand(u"{load_page:page_shredder}", 0);
  return 0;
}

LRESULT TrayCopyData::RunCommand(HWND sender, const std::optional<std::u16string>& command) {
  if (secIsSelfDefenseEnabled() || !IsTrustedSender(sender) || !command || command->empty() ||
      NamesRefusedCommand(*command)) {
    return 0;
  }
  return sink_.RunTrayCommandOn(*command, sender) ? 1 : 0;
}

LRESULT TrayCopyData::ShowMessage(const std::optional<std::u16string>& text) {
  if (!text) {
    return 0;
  }
  return sink_.ShowTrayMessageBox(sink_.FormatTrayTextWith(kMessageText, *text), MB_ICONEXCLAMATION, nullptr) == IDOK
             ? 1
             : 0;
}

}  // namespace notify
