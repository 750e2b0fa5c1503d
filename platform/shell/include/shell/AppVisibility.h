#pragma once

// The shell's application-visibility object (IAppVisibility), home identifiers and method order. Its
// answers are what tests set; both start as "no application visible" and "launcher hidden", with S_OK.

#include "com/Unknown.h"
#include "win32/Display.h"

struct IAppVisibilityEvents;

enum MONITOR_APP_VISIBILITY : int {
  MAV_UNKNOWN = 0,
  MAV_NO_APP_VISIBLE = 1,
  MAV_APP_VISIBLE = 2,
};

inline constexpr CLSID CLSID_AppVisibility = com::GuidLiteral("7E5FE3D9-985F-4908-91F9-EE19F9FD1514");
inline constexpr IID IID_IAppVisibility = com::GuidLiteral("2246EA2D-CAEA-4444-A3C4-6DE827E44313");

struct IAppVisibility : IUnknown {
  virtual HRESULT GetAppVisibilityOnMonitor(HMONITOR monitor, MONITOR_APP_VISIBILITY* mode) = 0;
  virtual HRESULT IsLauncherVisible(BOOL* visible) = 0;
  virtual HRESULT Advise(IAppVisibilityEvents* callback, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;

 protected:
  ~IAppVisibility() = default;
};

namespace shell {

// A failing answer leaves the out value alone.
void SetAppVisibilityAnswer(MONITOR_APP_VISIBILITY mode, HRESULT result = S_OK);
void SetLauncherVisibleAnswer(BOOL visible, HRESULT result = S_OK);
// Back to the starting answers.
void ResetAppVisibilityAnswers();

}  // namespace shell
