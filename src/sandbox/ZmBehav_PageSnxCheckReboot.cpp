/*
 * Maps each window to the page attached there last and drives that page's refresh. Attaching
 * records the page, asks the engine about a restart and starts the timer only when none is needed.
 * The timer procedure has no object to work on, so it finds the page through the map shared by all
 * instances.
 */
#include "sandbox/ZmBehav_PageSnxCheckReboot.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/MessageQueue.h"

ZmBehav_PageSnxCheckReboot::ZmBehav_PageSnxCheckReboot(ZmAppContext& context)
    : ZmBehav_PageSnxCheckReboot("ZmBehav_PageSnxCheckReboot", context) {}

ZmBehav_PageSnxCheckReboot::ZmBehav_PageSnxCheckReboot(const char* name, ZmAppContext& context)
    : ZmBehav(name, kSubscription), context_(context) {}

std::map<HWND, HELEMENT>& ZmBehav_PageSnxCheckReboot::PageElements() {
  static std::map<HWND, HELEMENT> elements;
  return elements;
}

HELEMENT ZmBehav_PageSnxCheckReboot::PageElementOf(HWND window) {
  const auto found = PageElements().find(window);
  return found != PageElements().end() ? found->second : nullptr;
}

void ZmBehav_PageSnxCheckReboot::attached(HELEMENT element) {
  const HWND window = GetElementRootHwndOf(element);
  // Recorded before the timer starts, so that a tick can find its page; a later page replaces the
  // earlier one.
  PageElements()[window] = element;
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  DWORD rebootNeeded = 0;
  const DWORD status = core->IsSandboxRebootNeeded(&rebootNeeded);
  htmlayout::dom::element body = FindDescendantById(element, u"body");
  // Without an answer the attribute stays as it was and no timer starts.
  if (status != ERROR_SUCCESS || !body.is_valid()) {
    return;
  }
  if (rebootNeeded != 0) {
    body.set_attribute("IsSandboxRebootNeeded", u"1");
    return;
  }
  body.set_attribute("IsSandboxRebootNeeded", u"0");
  // The same window and id replace a running timer instead of adding a second.
  SetTimer(window, kRefreshTimer, kRefreshInterval, &RefreshTimerProc);
}

void ZmBehav_PageSnxCheckReboot::RefreshTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
  // A tick already queued when the timer was killed finds no page here.
  if (const HELEMENT page = PageElementOf(window)) {
    htmlayout::dom::element(page).post_event(kRefreshEvent, 0, page);
  }
}

// A page attached later in the same window owns the window's timer: detaching an earlier one leaves it running.
void ZmBehav_PageSnxCheckReboot::detached(HELEMENT element) {
  const HWND window = GetElementRootHwndOf(element);
  if (PageElementOf(window) == element) {
    KillTimer(window, kRefreshTimer);
    PageElements().erase(window);
  }
  if (IsSubscribed()) {
    UnsubscribeFromNotification(element);
  }
  ZmBehav::detached(element);
}
