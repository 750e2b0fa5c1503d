/*
 * Adds a hash to a ";"-separated settings property unless it is there already. Each call is
 * recorded first, then checked, and then the list is read, searched and written back. The mutex
 * guards the record of calls alone, not the reading and writing of the property.
 */
#include "suite/task/ExcludedHashes.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/settings/Settings.h"

namespace {

std::mutex g_mutex;
std::vector<std::u16string> g_calls;

void Record(LPCWSTR url, LPCWSTR hash, DWORD flags, DWORD reserved) {
  const std::lock_guard lock(g_mutex);
  g_calls.push_back(std::u16string(url != nullptr ? url : u"") + u", " + (hash != nullptr ? hash : u"") + u", " +
                    crt::Utf8ToUtf16(std::to_string(flags) + ", " + std::to_string(reserved)));
}

// Compares whole entries, so "AB12" is not found in "AB123;XY": the pieces tried are "AB123" and
// "XY", then start is 9, past the size of 8.
bool Holds(const std::u16string& list, const std::u16string& entry) {
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(u';', start), list.size());
    if (list.compare(start, end - start, entry) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

DWORD ReadList(LPCWSTR url, std::u16string& list) {
  DWORD needed = 0;
  DWORD status = kdw::settings::GetProperty(url, nullptr, 0, &needed);
  // A property that was never set counts as an empty list, so the first hash can be added.
  if (status == ERROR_FILE_NOT_FOUND) {
    list.clear();
    return ERROR_SUCCESS;
  }
  if (status != ERROR_INSUFFICIENT_BUFFER) {
    return status;
  }
  list.assign(needed, u'\0');
  status = kdw::settings::GetProperty(url, list.data(), needed);
  // Cuts the terminator off, or the next entry would be appended behind it.
  list.resize(list.find(u'\0'));
  return status;
}

}  // namespace

DWORD tskChangeExcludedHash(LPCWSTR url, LPCWSTR hash, DWORD flags, DWORD reserved) {
  Record(url, hash, flags, reserved);
  if (url == nullptr || hash == nullptr || *hash == u'\0') {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string list;
  const DWORD status = ReadList(url, list);
  if (status != ERROR_SUCCESS || Holds(list, hash)) {
    return status;
  }
  return kdw::settings::SetProperty(url, (list.empty() ? list : list + u";").append(hash).c_str());
}

namespace suite::task {

std::vector<std::u16string> RecordedExcludedHashChanges() {
  const std::lock_guard lock(g_mutex);
  return g_calls;
}

void ClearRecordedExcludedHashChanges() {
  const std::lock_guard lock(g_mutex);
  g_calls.clear();
}

}  // namespace suite::task
