#pragma once

#include "com/ComObject.h"
#include "shell/TaskbarList.h"

namespace shell {

// Records the progress set per window; the buttons, tabs and thumbnails it does not show answer S_OK or
// E_NOTIMPL as nothing here can show them.
class TaskbarList final : public com::ComObject<ITaskbarList3> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT HrInit() override;
  HRESULT AddTab(HWND window) override;
  HRESULT DeleteTab(HWND window) override;
  HRESULT ActivateTab(HWND window) override;
  HRESULT SetActiveAlt(HWND window) override;
  HRESULT MarkFullscreenWindow(HWND window, BOOL fullscreen) override;
  HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) override;
  HRESULT SetProgressState(HWND window, TBPFLAG flags) override;
  HRESULT RegisterTab(HWND tab, HWND mdi) override;
  HRESULT UnregisterTab(HWND tab) override;
  HRESULT SetTabOrder(HWND tab, HWND insertBefore) override;
  HRESULT SetTabActive(HWND tab, HWND mdi, DWORD reserved) override;
  HRESULT ThumbBarAddButtons(HWND window, UINT count, LPTHUMBBUTTON buttons) override;
  HRESULT ThumbBarUpdateButtons(HWND window, UINT count, LPTHUMBBUTTON buttons) override;
  HRESULT ThumbBarSetImageList(HWND window, HIMAGELIST images) override;
  HRESULT SetOverlayIcon(HWND window, HICON icon, LPCWSTR description) override;
  HRESULT SetThumbnailTooltip(HWND window, LPCWSTR tip) override;
  HRESULT SetThumbnailClip(HWND window, RECT* clip) override;
};

}  // namespace shell
