/*
 * Appends each SHChangeNotify call to a mutex-guarded list in arrival order, passing the item
 * pointers on without reading what they point to; readers get a copy of the list.
 */
#include "shell/ChangeNotify.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::vector<shell::ChangeNotifyCall> g_calls;

}  // namespace

void SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2) {
  const std::lock_guard lock(g_mutex);
  g_calls.push_back({eventId, flags, item1, item2});
}

namespace shell {

std::vector<ChangeNotifyCall> RecordedChangeNotifies() {
  const std::lock_guard lock(g_mutex);
  return g_calls;
}

void ClearRecordedChangeNotifies() {
  const std::lock_guard lock(g_mutex);
  g_calls.clear();
}

}  // namespace shell
