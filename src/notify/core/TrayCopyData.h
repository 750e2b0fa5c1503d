#pragma once

// The WM_COPYDATA requests the tray window serves: from the program's second start, from the engine's
// handlers and from other processes. A request from outside the suite's trusted processes never runs a command
// or changes a setting by itself, and its text is only read within the byte count it gives.

#include <memory>
#include <optional>
#include <string>

#include "crt/WinTypes.h"
#include "mfc/CWnd.h"
#include "win32/Messages.h"

class TrayCommandSink;

namespace notify {

// Tags of the requests.
inline constexpr ULONG_PTR kCopyDataExplorerScan = 0x10203040;
inline constexpr ULONG_PTR kCopyDataShredFiles = 0x10203041;
inline constexpr ULONG_PTR kCopyDataNagScreen = 0x10203045;
inline constexpr ULONG_PTR kCopyDataOpenSuiteFile = 0x10203050;
inline constexpr ULONG_PTR kCopyDataOpenSuiteFileUnasked = 0x10203051;
inline constexpr ULONG_PTR kCopyDataSandmoor = 0x10203052;
inline constexpr ULONG_PTR kCopyDataStartTunnelix = 0x10203055;
inline constexpr ULONG_PTR kCopyDataRunCommand = 0x10203056;
inline constexpr ULONG_PTR kCopyDataShowMessage = 0x10203057;

class TrayCopyData {
 public:
  // `explorerScanWindow` is the tray's, which an explorer scan makes or refreshes.
  TrayCopyData(TrayCommandSink& sink, std::unique_ptr<CWnd>& explorerScanWindow)
      : sink_(sink), explorerScanWindow_(explorerScanWindow) {}

  // The answer to the request `sender` sent the tray window `tray`; none for a tag it does not serve.
  std::optional<LRESULT> Handle(HWND tray, HWND sender, const COPYDATASTRUCT& data);

 private:
  LRESULT ShredFiles(HWND sender, const std::optional<std::u16string>& paths);
  LRESULT RunCommand(HWND sender, const std::optional<std::u16string>& command);
  LRESULT ShowMessage(const std::optional<std::u16string>& text);

  TrayCommandSink& sink_;
  std::unique_ptr<CWnd>& explorerScanWindow_;
};

}  // namespace notify
