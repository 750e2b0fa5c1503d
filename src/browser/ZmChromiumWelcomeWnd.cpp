/*
 * Posts the status-page task on each failed load, with no pending state to limit it, then runs the
 * general window's error handling.
 */
#include "browser/ZmChromiumWelcomeWnd.h"

#include "browser/StatusPageTask.h"

ZmChromiumWelcomeWnd::ZmChromiumWelcomeWnd(const CefWindowParams& params, WebContentWindowHost& host)
    : ZmChromiumWnd(params), host_(host) {}

ZmChromiumWelcomeWnd::~ZmChromiumWelcomeWnd() = default;

bool ZmChromiumWelcomeWnd::OnLoadError(LPCWSTR failedUrl) {
  PostStatusPageTask(host_);
  return ZmChromiumWnd::OnLoadError(failedUrl);
}
