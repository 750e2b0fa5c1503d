#pragma once

#include "com/ComObject.h"
#include "shell/AppVisibility.h"

namespace shell {

// Answers what the tests set; change notifications are not offered.
class AppVisibility final : public com::ComObject<IAppVisibility> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetAppVisibilityOnMonitor(HMONITOR monitor, MONITOR_APP_VISIBILITY* mode) override;
  HRESULT IsLauncherVisible(BOOL* visible) override;
  HRESULT Advise(IAppVisibilityEvents* callback, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
};

}  // namespace shell
