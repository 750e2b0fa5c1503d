/*
 * Three COM interfaces built as a chain, each adding its methods after those of its base, so a
 * pointer to ITaskbarList3 also serves callers that know just the older ones. Calls name their
 * button by window handle, and the same handle reads the progress back through
 * RecordedTaskbarProgress.
 */
#pragma once

// The shell's task-bar list (ITaskbarList3 with its bases), home identifiers and method order. The
// progress a window shows on its task-bar button is recorded per window for tests to read.

#include <optional>

#include "com/Unknown.h"

// Button and image-list types stay incomplete here, since the interfaces pass them by pointer and
// need no layout.
struct THUMBBUTTON;
using LPTHUMBBUTTON = THUMBBUTTON*;
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

enum TBPFLAG : int {
  TBPF_NOPROGRESS = 0,
  TBPF_INDETERMINATE = 0x1,
  TBPF_NORMAL = 0x2,
  TBPF_ERROR = 0x4,
  TBPF_PAUSED = 0x8,
};

inline constexpr CLSID CLSID_TaskbarList = com::GuidLiteral("56FDF344-FD6D-11D0-958A-006097C9A090");
inline constexpr IID IID_ITaskbarList = com::GuidLiteral("56FDF342-FD6D-11D0-958A-006097C9A090");
inline constexpr IID IID_ITaskbarList2 = com::GuidLiteral("602D4995-B13A-429B-A66E-1935E44F4317");
inline constexpr IID IID_ITaskbarList3 = com::GuidLiteral("EA1AFB91-9E28-4B86-90E9-9E9F8A5EEFAF");

// The order of the virtual methods is the binary contract: callers reach a method by its slot, so
// inserting or moving one would send existing calls to the wrong method.
struct ITaskbarList : IUnknown {
  virtual HRESULT HrInit() = 0;
  virtual HRESULT AddTab(HWND window) = 0;
  virtual HRESULT DeleteTab(HWND window) = 0;
  virtual HRESULT ActivateTab(HWND window) = 0;
  virtual HRESULT SetActiveAlt(HWND window) = 0;

 protected:
  // Protected, so nobody can delete the object through an interface pointer instead of calling
  // Release; not virtual, so it takes no slot in the method table.
  ~ITaskbarList() = default;
};

struct ITaskbarList2 : ITaskbarList {
  virtual HRESULT MarkFullscreenWindow(HWND window, BOOL fullscreen) = 0;

 protected:
  ~ITaskbarList2() = default;
};

struct ITaskbarList3 : ITaskbarList2 {
  virtual HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) = 0;
  virtual HRESULT SetProgressState(HWND window, TBPFLAG flags) = 0;
  virtual HRESULT RegisterTab(HWND tab, HWND mdi) = 0;
  virtual HRESULT UnregisterTab(HWND tab) = 0;
  virtual HRESULT SetTabOrder(HWND tab, HWND insertBefore) = 0;
  virtual HRESULT SetTabActive(HWND tab, HWND mdi, DWORD reserved) = 0;
  virtual HRESULT ThumbBarAddButtons(HWND window, UINT count, LPTHUMBBUTTON buttons) = 0;
  virtual HRESULT ThumbBarUpdateButtons(HWND window, UINT count, LPTHUMBBUTTON buttons) = 0;
  virtual HRESULT ThumbBarSetImageList(HWND window, HIMAGELIST images) = 0;
  virtual HRESULT SetOverlayIcon(HWND window, HICON icon, LPCWSTR description) = 0;
  virtual HRESULT SetThumbnailTooltip(HWND window, LPCWSTR tip) = 0;
  virtual HRESULT SetThumbnailClip(HWND window, RECT* clip) = 0;

 protected:
  ~ITaskbarList3() = default;
};

namespace shell {

// The defaults mean no progress, 0 of 0, so code that turns this into a fraction must check
// `total` for zero before dividing.
struct TaskbarProgress {
  TBPFLAG state = TBPF_NOPROGRESS;
  ULONGLONG completed = 0;
  ULONGLONG total = 0;
};

// What the window's button shows; nothing when no progress was ever set for it.
std::optional<TaskbarProgress> RecordedTaskbarProgress(HWND window);
void ClearTaskbarProgress();

}  // namespace shell
