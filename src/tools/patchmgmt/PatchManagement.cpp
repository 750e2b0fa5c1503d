/*
 * Looks the page behaviour up by name on each call and connects it, keeping no pointer to it in
 * between.
 */
#include "tools/patchmgmt/PatchManagement.h"

#include "htmlui/ZmAppServices.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "win32/MessageQueue.h"

namespace patchmgmt {
namespace {

ZmBehav_PagePatchMgmt* FindPage() {
  ZmAppServices* services = GetZmAppServices();
  // Missing services, an unknown name and a behaviour of another type all give null, which
  // RescanPagePatchMgmt skips.
  return services ? dynamic_cast<ZmBehav_PagePatchMgmt*>(services->FindBehavior("ZmBehav_PagePatchMgmt")) : nullptr;
}

}  // namespace

std::unique_ptr<ZmBehav_PagePatchMgmt> CreatePagePatchMgmt(PatchMgmtHost& host) {
  return std::make_unique<ZmBehav_PagePatchMgmt>(host);
}

void RescanPagePatchMgmt() {
  if (ZmBehav_PagePatchMgmt* page = FindPage()) {
    page->Connect(true);
  }
}

void ReconnectTimerProc(HWND window, UINT /*message*/, UINT_PTR /*timerId*/, DWORD /*time*/) {
  // Window timers repeat until killed. Killing comes first so that a timer started while
  // connecting survives.
  KillTimer(window, kReconnectTimerId);
  RescanPagePatchMgmt();
}

}  // namespace patchmgmt
