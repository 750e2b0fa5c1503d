#pragma once

// The app-bars programs on the secure desktop announce to its shell's tray window, and the screen edges auto-hide
// bars hold. Each request is first told to the pipe's server (kind 0xA7AA0005), then answered as the Windows shell
// would. Used on the shell thread only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "crt/WinTypes.h"
#include "sandbox/securedesktop/CAppBar.h"
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"

namespace sandbox {

inline constexpr UINT ABM_NEW = 0;
inline constexpr UINT ABM_REMOVE = 1;
inline constexpr UINT ABM_QUERYPOS = 2;
inline constexpr UINT ABM_SETPOS = 3;
inline constexpr UINT ABM_GETSTATE = 4;
inline constexpr UINT ABM_GETTASKBARPOS = 5;
inline constexpr UINT ABM_ACTIVATE = 6;
inline constexpr UINT ABM_GETAUTOHIDEBAR = 7;
inline constexpr UINT ABM_SETAUTOHIDEBAR = 8;
inline constexpr UINT ABM_WINDOWPOSCHANGED = 9;
inline constexpr UINT ABM_SETSTATE = 10;
// ABM_GETSTATE's answer: always on top.
inline constexpr LRESULT kAppBarAlwaysOnTop = 2;

class ShellAppBars {
 public:
  using PipeWriter = std::function<void(const notify::PipeMessage&)>;

  // `owner` is the shell's desktop window, whose place new records take.
  ShellAppBars(HWND owner, PipeWriter writePipeMessage);

  // The answer to the request; the rectangle answers are written into `record`.
  LRESULT OnAppBarMessage(UINT message, AppBarData& record);

  // The first record whose size and window words equal the request's.
  std::shared_ptr<CAppBar> FindAppBar(const AppBarData& request) const;
  void RemoveAppBar(const std::shared_ptr<CAppBar>& bar);
  // Takes a free edge; false when it is held already or is no edge.
  bool ClaimAutoHideEdge(uint32_t edge);
  void ReleaseAutoHideEdge(uint32_t edge);

 private:
  LRESULT AddAppBar(const AppBarData& request);
  LRESULT RemoveRequested(const AppBarData& request);
  LRESULT SetAutoHideBar(const AppBarData& request);
  LRESULT AutoHideBarOn(uint32_t edge) const;

  HWND owner_;
  PipeWriter writePipeMessage_;
  std::vector<std::shared_ptr<CAppBar>> bars_;
  std::array<bool, 4> heldEdges_{};
};

}  // namespace sandbox
