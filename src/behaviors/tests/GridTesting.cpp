/*
 * Keeps saved UI values in memory, after passing each call to the recording base class, so that a
 * later load can return what was saved.
 */
#include "GridTesting.h"

#include <algorithm>

namespace behaviors::testing {

int UiValueApp::SaveUiValue(LPCWSTR name, const void* data, DWORD size) {
  RecordingApp::SaveUiValue(name, data, size);
  const auto* bytes = static_cast<const BYTE*>(data);
  values[name] = std::vector<BYTE>(bytes, bytes + size);
  return 0;
}

int UiValueApp::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  RecordingApp::LoadUiValue(name, buffer, size);
  const auto found = values.find(name);
  // A stored value of a different size is treated like a missing one: 2 is returned and nothing is
  // copied.
  if (found == values.end() || found->second.size() != size) {
    return 2;
  }
  std::copy(found->second.begin(), found->second.end(), static_cast<BYTE*>(buffer));
  return 0;
}

}  // namespace behaviors::testing
