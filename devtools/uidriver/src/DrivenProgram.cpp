/*
 * Supplies the default answers a DrivenProgram starts with, read from the running application's
 * objects.
 */
#include "uidriver/DrivenProgram.h"

#include <cstdio>
#include <cstdlib>

#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "mfc/CWinThread.h"
#include "notify/core/ZmPopupManager.h"
#include "win32/Window.h"

namespace uidriver {

std::optional<ContentsPage> MainWindowContents() {
  // The cast also yields null for a null pointer, so a missing main window and one of another type
  // both give nothing.
  const auto* frame = dynamic_cast<const ZmHtm_Frame*>(AfxGetMainWnd());
  if (frame == nullptr) {
    return std::nullopt;
  }
  return ContentsPage{frame->ContentsPage(), frame->IsContentsReady()};
}

ZmToasterManager* ApplicationToasters() {
  ZmAppServices* services = GetZmAppServices();
  return services != nullptr ? services->GetToasterManager() : nullptr;
}

// The window's own page before a page shown in one of its child windows.
std::u16string PageShownBy(HWND window) {
  ZmApp* app = GetZmApp();
  if (app == nullptr) {
    return {};
  }
  const std::vector<ZmHtm_Base*> windows = app->HtmlWindows();
  // The first pass accepts only the window itself, the second also pages whose root ancestor it
  // is. In a single pass, a child listed earlier would win over the window's own page.
  for (const bool ownOnly : {true, false}) {
    for (const ZmHtm_Base* html : windows) {
      const HWND shown = html->GetHwnd();
      if (shown != nullptr && (shown == window || (!ownOnly && GetAncestor(shown, GA_ROOT) == window))) {
        return html->LoadedPageName();
      }
    }
  }
  return {};
}

void EndRunAtOnce(int status, const std::string& reason) {
  std::fprintf(stderr, "uidriver: %s\n", reason.c_str());
  // _Exit need not flush stdio buffers, so they are all written out first.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace uidriver
