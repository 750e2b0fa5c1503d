/*
 * Hands out pointers into its own copy of the entries and deletes itself on release.
 */
#include "SimulatedAppInfoList.h"

#include <string>

#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

bool SimulatedAppInfoList::Get(DWORD index, _EAppPathType* pathType, GUID* guid, LPCWSTR* path, LPCWSTR* iconFile,
                               LPCWSTR* text3) const {
  // Every check comes before the first write, so a refused call leaves the caller's variables
  // untouched.
  if (index >= entries_.size() || entries_[index].unreadable || pathType == nullptr || guid == nullptr ||
      path == nullptr || iconFile == nullptr || text3 == nullptr) {
    return false;
  }
  // The texts handed out belong to this list and are valid only until Release.
  const AppInfoEntry& entry = entries_[index];
  *pathType = entry.pathType;
  *guid = entry.guid;
  *path = entry.path.c_str();
  *iconFile = entry.iconFile.c_str();
  *text3 = entry.text3.c_str();
  return true;
}

void SimulatedAppInfoList::Release() {
  engine_.Call("Firewall::ReleaseAppInfoList", std::to_string(entries_.size()), [this]() -> DWORD {
    // The object must come from new, and neither it nor its texts may be used after this; the
    // count above was turned into text beforehand.
    delete this;
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
