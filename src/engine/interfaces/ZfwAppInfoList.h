#pragma once

// A list of applications the firewall hands out by kind (blocked, allowed, offered for clean-up): per entry the
// kind of its path, its GUID and its texts. The firewall owns it; the caller gives it back with Release.

#include <cstdint>

#include "crt/WinTypes.h"

// How the firewall came to know an application's path; the clean-up offers 512 as the rules it suggests removing.
enum _EAppPathType : int32_t { eAppPath_CleanupSuggested = 512 };

namespace Zfw {

class CZfwAppInfoList {
 public:
  virtual DWORD Count() const = 0;
  // False when the entry cannot be read; its out-values are then left alone. The texts (the application's file
  // path, the file whose icon stands for it, and a third the pages do not show) are never null and stay the
  // list's until Release.
  virtual bool Get(DWORD index, _EAppPathType* pathType, GUID* guid, LPCWSTR* path, LPCWSTR* iconFile,
                   LPCWSTR* text3) const = 0;
  virtual void Release() = 0;

 protected:
  virtual ~CZfwAppInfoList() = default;
};

}  // namespace Zfw
