#pragma once

// The suite's system-toast library. There is no notification centre here: the shortcut a toast needs and the
// toasts themselves are recorded, so a test and a run can see what the user would have been shown.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

struct KDWToastRecord {
  DWORD kind;
  DWORD flags;
  LPCWSTR title;
  LPCWSTR text;
  LPCWSTR image;
  LPCWSTR action;
};

// Both answer S_OK (0), or E_INVALIDARG for a missing name, application id, path or record.
HRESULT KDWToastCreateAppShortcutIfNecessary(LPCWSTR shortcutName, LPCWSTR applicationId, LPCWSTR modulePath,
                                             DWORD flags);
HRESULT KDWToastShowToast(LPCWSTR applicationId, const KDWToastRecord* toast);

namespace suite::toast {

struct ShortcutCall {
  std::u16string name;
  std::u16string applicationId;
  std::u16string modulePath;
  DWORD flags;
};

struct ShownToast {
  std::u16string applicationId;
  DWORD kind;
  DWORD flags;
  std::u16string title;
  std::u16string text;
};

std::vector<ShortcutCall> RecordedShortcuts();
std::vector<ShownToast> RecordedToasts();
void ClearRecordedToasts();

}  // namespace suite::toast
