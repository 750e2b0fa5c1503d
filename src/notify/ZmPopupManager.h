#pragma once

// The application's popup manager: the toaster manager with the program's popup windows, and the popup
// requests that wait until one may be shown, oldest first.

#include <cstddef>
#include <list>
#include <memory>

#include "notify/ZmPopupParams.h"
#include "notify/ZmToasterManager.h"

class ZmPopupManager : public ZmToasterManager {
 public:
  // Keeps a copy of the request; the caller keeps its own.
  void QueueRequest(const ZmPopupParams& request);
  size_t QueuedCount() const { return queue_.size(); }
  // Deletes every queued request.
  void ClearQueue();

 private:
  std::list<std::unique_ptr<ZmPopupParams>> queue_;
};
