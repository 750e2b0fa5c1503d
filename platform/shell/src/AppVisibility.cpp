/*
 * Answers app-visibility queries from one shared record that the free setter functions fill. Each
 * value is stored next to the HRESULT its query returns, and setters and queries take the record's
 * lock, so a query sees a matching pair. Until a setter runs, queries succeed with no app visible
 * and the launcher hidden.
 */
#include "AppVisibility.h"

#include <mutex>

#include "crt/ModuleObject.h"

namespace shell {

namespace {

struct Answers {
  std::mutex lock;
  MONITOR_APP_VISIBILITY mode = MAV_NO_APP_VISIBLE;
  HRESULT modeResult = S_OK;
  BOOL launcherVisible = FALSE;
  HRESULT launcherResult = S_OK;
};

// The local static makes the record on first use, and once even when threads race for it.
Answers& CurrentAnswers() {
  static auto* answers = crt::NewModuleObject<Answers>();
  return *answers;
}

}  // namespace

void SetAppVisibilityAnswer(MONITOR_APP_VISIBILITY mode, HRESULT result) {
  Answers& answers = CurrentAnswers();
  std::lock_guard guard(answers.lock);
  answers.mode = mode;
  answers.modeResult = result;
}

void SetLauncherVisibleAnswer(BOOL visible, HRESULT result) {
  Answers& answers = CurrentAnswers();
  std::lock_guard guard(answers.lock);
  answers.launcherVisible = visible;
  answers.launcherResult = result;
}

// Takes no lock itself: each setter locks in turn, and std::mutex must not be locked twice by one
// thread.
void ResetAppVisibilityAnswers() {
  SetAppVisibilityAnswer(MAV_NO_APP_VISIBLE);
  SetLauncherVisibleAnswer(FALSE);
}

HRESULT AppVisibility::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IAppVisibility) {
    return Give<IAppVisibility>(this, object);
  }
  return NoInterface(object);
}

HRESULT AppVisibility::GetAppVisibilityOnMonitor(HMONITOR monitor, MONITOR_APP_VISIBILITY* mode) {
  if (!mode || !monitor) {
    return E_INVALIDARG;
  }
  Answers& answers = CurrentAnswers();
  std::lock_guard guard(answers.lock);
  // On a scripted failure the caller's variable keeps its old value.
  if (SUCCEEDED(answers.modeResult)) {
    *mode = answers.mode;
  }
  return answers.modeResult;
}

HRESULT AppVisibility::IsLauncherVisible(BOOL* visible) {
  if (!visible) {
    return E_INVALIDARG;
  }
  Answers& answers = CurrentAnswers();
  std::lock_guard guard(answers.lock);
  if (SUCCEEDED(answers.launcherResult)) {
    *visible = answers.launcherVisible;
  }
  return answers.launcherResult;
}

HRESULT AppVisibility::Advise(IAppVisibilityEvents*, DWORD* cookie) {
  // Zeroed although the call fails, so the caller is not left with an uninitialized cookie.
  if (cookie) {
    *cookie = 0;
  }
  return E_NOTIMPL;
}

HRESULT AppVisibility::Unadvise(DWORD) { return E_NOTIMPL; }

}  // namespace shell
