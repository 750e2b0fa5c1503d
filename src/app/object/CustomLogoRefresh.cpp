/*
 * Hands one logo refresh to a worker, which broadcasts the notification itself. The task keeps
 * this object and the engine pointer taken at the start, so both must outlive it.
 */
#include "app/object/CustomLogoRefresh.h"

#include "app/base/runtime/TaskPool.h"
#include "app/object/CustomLogoWorker.h"
#include "htmlui/ZmAppContext.h"
#include "utilities/ModuleFolder.h"

CustomLogoRefresh::CustomLogoRefresh(ZmAppContext& context) : context_(context) {}

void CustomLogoRefresh::Start() {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  PostWorkerTask(context_.Tasks(), [this, core] {
    CustomLogoWorker(*core, GetModuleFolderPath(u"CustomLogo"), downloads_,
                     [this] { context_.BroadcastNotification(AppEvent::kCustomLogoChanged, 0); });
  });
}
