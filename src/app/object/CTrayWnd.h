#pragma once

// The application's hidden owner window. Besides refusing to close before shutdown it sees the end of the
// Windows session: a WM_ENDSESSION counts only after a WM_QUERYENDSESSION that no suppression window has
// wiped out since, and then ends the program.

#include <functional>

#include "app/object/MessageSuppression.h"
#include "notify/core/ShutdownGuardedWnd.h"

class CTrayWnd : public ShutdownGuardedWnd {
 public:
  // `endSession` disconnects from the engine and saves what must survive; the window then quits.
  CTrayWnd(MessageSuppression& suppression, std::function<void()> endSession);

  BOOL CreateHidden();

 protected:
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL ending);

  DECLARE_MESSAGE_MAP()

 private:
  MessageSuppression& suppression_;
  std::function<void()> endSession_;
};
