#include "sandbox/ToasterSnxScan.h"

#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmToasterManager.h"
#include "win32/MessageQueue.h"

void ToasterSnxScan::SetProgress(uint32_t progress1, uint32_t progress2) {
  record_.progress1 = progress1;
  record_.progress2 = progress2;
  if (m_hWnd != nullptr) {
    PostMessageW(m_hWnd, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kSandboxScanProgress), 0);
  }
}

void FeedSnxScanProgress(ZmToasterManager& toasters, int32_t ownerId, uint32_t progress1, uint32_t progress2) {
  if (auto* scan = dynamic_cast<ToasterSnxScan*>(toasters.FindPopupByOwnerId(ownerId))) {
    scan->SetProgress(progress1, progress2);
  }
}
