// The partner logo's refresh runs on a worker of the task pool; the windows hear of it through a posted
// notification.

#include "app/base/runtime/TaskPool.h"
#include "app/object/CustomLogoDownloads.h"
#include "app/object/CustomLogoWorker.h"
#include "app/object/Zm5_App.h"
#include "utilities/ModuleFolder.h"

int Zm5_App::StartCustomLogoUpdate() {
  IZemroCore* core = Core();
  if (core == nullptr) {
    return 0;
  }
  PostWorkerTask(Tasks(), [this, core] {
    CustomLogoWorker(*core, GetModuleFolderPath(u"CustomLogo"), *customLogo_,
                     [this] { BroadcastNotification(AppEvent::kCustomLogoChanged, 0); });
  });
  return 0;
}
