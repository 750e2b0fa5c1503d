#include "uidriver/DrivenProgram.h"

#include <cstdio>
#include <cstdlib>

#include "htmlui/ZmAppServices.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "mfc/CWinThread.h"
#include "notify/ZmPopupManager.h"

namespace uidriver {

std::optional<ContentsPage> MainWindowContents() {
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

void EndRunAtOnce(int status, const std::string& reason) {
  std::fprintf(stderr, "uidriver: %s\n", reason.c_str());
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace uidriver
