/*
 * Marks the manager as closing, which IsClosing then reports.
 */
#include "notify/ZmToasterManager.h"

void ZmToasterManager::CloseAll() { closing_ = true; }
