/*
 * Stores clones of popup requests in arrival order and frees them on clearing.
 */
#include "notify/ZmPopupManager.h"

void ZmPopupManager::QueueRequest(const ZmPopupParams& request) { queue_.push_back(request.Clone()); }

void ZmPopupManager::ClearQueue() { queue_.clear(); }
