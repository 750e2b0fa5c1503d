/*
 * Creates three suite-wide events at construction, keeps the handles it obtained by id, signals
 * them on request and closes them at destruction.
 */
#include "EngineSharedEvents.h"

#include "suite/common/SharedObjects.h"
#include "win32/KernelObject.h"

namespace enginesim {

EngineSharedEvents::EngineSharedEvents() {
  for (const uint32_t id : {kUiRefreshEventId, kLanguageChangeEventId, kStatisticsChangeEventId}) {
    // An event that cannot be created stays out of the map, so Set answers false for it.
    if (const HANDLE event = secCreateSharedEvent(nullptr, id, 0)) {
      events_[id] = event;
    }
  }
}

EngineSharedEvents::~EngineSharedEvents() {
  for (const auto& [id, event] : events_) {
    CloseHandle(event);
  }
}

bool EngineSharedEvents::Set(uint32_t id) {
  const auto found = events_.find(id);
  return found != events_.end() && SetEvent(found->second) != FALSE;
}

}  // namespace enginesim
