#pragma once

// What the popup manager asks of the running program: the engine's silent mode, the desktop's full-screen
// state, the usage tracking and the remote-content dialog, which lives in the
// window framework above this library.

#include <cstdint>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "notify/core/UsageTracker.h"

class ZmRemoteContentDialogParams;

// How a remote-content dialog ended.
struct RemoteContentOutcome {
  bool contentLoaded = false;
  // The dialog told the request's handler itself why it closed (time-out, no body).
  bool closingReported = false;
  INT_PTR result = 0;
};

class PopupHost {
 public:
  virtual ~PopupHost() = default;

  // The engine answered exactly 1.
  virtual bool IsSilentMode() = 0;
  virtual bool IsPresentationOrFullscreen() = 0;
  // Where a request dropped for silent mode or full screen is reported.
  virtual UsageTracker& Tracker() = 0;
  // The content address of the element; false when none can be built.
  virtual bool BuildRequestUrl(int32_t elementId, CString& address) = 0;
  // Runs the dialog for the request, whose `dialogText` holds the full address, until it closes; throws when
  // the dialog cannot be made or run.
  virtual RemoteContentOutcome RunRemoteContentDialog(ZmRemoteContentDialogParams& request) = 0;
};
