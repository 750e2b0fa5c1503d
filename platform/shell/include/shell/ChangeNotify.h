#pragma once

// SHChangeNotify: tells the shell that something it shows has changed. Nothing here shows files or
// associations, so every call is only recorded for tests.

#include <vector>

#include "crt/WinTypes.h"

inline constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
inline constexpr UINT SHCNF_IDLIST = 0x0000;

void SHChangeNotify(LONG eventId, UINT flags, const void* item1, const void* item2);

namespace shell {

struct ChangeNotifyCall {
  LONG eventId = 0;
  UINT flags = 0;
  const void* item1 = nullptr;
  const void* item2 = nullptr;
  bool operator==(const ChangeNotifyCall&) const = default;
};

std::vector<ChangeNotifyCall> RecordedChangeNotifies();
void ClearRecordedChangeNotifies();

}  // namespace shell
