#include "notify/core/LastPopupAgain.h"

#include "notify/core/ZmPopupMessageParams.h"

namespace notify {

void ShowLastPopupAgain(ZmPopupManager& manager) {
  const ZmPopupMessageParams* last = manager.LastShown();
  if (last == nullptr) {
    return;
  }
  // Showing it replaces the manager's last request: the copy is taken first.
  ZmPopupMessageParams copy(*last);
  copy.deferrable = 0;
  copy.showInSilentMode = 1;
  copy.ignoreContentCounter = 1;
  manager.ShowOrQueue(copy);
}

}  // namespace notify
