/*
 * Stores a scan's progress in the toaster's own record, then posts a message without the values,
 * so whoever handles it reads them from there.
 */
#include "sandbox/ToasterSnxScan.h"

#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmToasterManager.h"
#include "win32/MessageQueue.h"

ToasterSnxScan::ToasterSnxScan(const AutoSandboxScanRecord& record) : record_(record) {
  record_.progressState = 0;
  record_.resultValue = 0;
}

// Copies the program's data, but the constructor clears the progress.
std::unique_ptr<ZmToaster> ToasterSnxScan::Create() { return std::make_unique<ToasterSnxScan>(record_); }

void ToasterSnxScan::SetProgress(int32_t progressState, int32_t resultValue) {
  record_.progressState = progressState;
  record_.resultValue = resultValue;
  if (m_hWnd != nullptr) {
    PostMessageW(m_hWnd, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kSandboxScanProgress), 0);
  }
}

void FeedSnxScanProgress(ZmToasterManager& toasters, int32_t ownerId, int32_t progressState, int32_t resultValue) {
  // Also skips a popup of another kind with that owner.
  if (auto* scan = dynamic_cast<ToasterSnxScan*>(toasters.FindPopupByOwnerId(ownerId))) {
    scan->SetProgress(progressState, resultValue);
  }
}
