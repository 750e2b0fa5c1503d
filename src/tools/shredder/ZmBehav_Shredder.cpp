#include "tools/shredder/ZmBehav_Shredder.h"

#include "crt/Lock.h"
#include "htmlui/ZmAppContext.h"

ZmBehav_Shredder::ZmBehav_Shredder(ZmAppContext& context) : ZmBehav(kShredderBehavior, 0), context_(context) {}

void ZmBehav_Shredder::OnShredProgress(int32_t kind, int32_t value, LPCWSTR path) {
  {
    crt::MutexLock guard(mutex_);
    switch (kind) {
      case kStatusText:
        state_.statusText = path != nullptr ? path : u"";
        state_.ended = false;
        break;
      case kPercent:
        state_.percent = value;
        break;
      case kEnded:
        state_.ended = true;
        break;
      default:
        break;
    }
  }
  context_.BroadcastNotification(AppEvent::kShredderProgress, 0);
}

ZmBehav_Shredder::State ZmBehav_Shredder::Progress() const {
  crt::MutexLock guard(mutex_);
  return state_;
}
