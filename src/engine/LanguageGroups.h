#pragma once

// The user-interface languages as installer component groups, and language requests made into group
// changes. The table is shared by the process and used from the UI thread only.

#include "crt/WinTypes.h"

namespace kdw::veredi {

struct LanguageGroup {
  const char16_t* group;
  WORD languageId;
  bool wanted;
};

inline constexpr size_t kLanguageGroupCount = 46;

// Gives the process-wide table with each row's flag set to whether its group is installed; false when
// no installation state loads.
bool GetLanguageGroups(LanguageGroup*& table, size_t& count);
// Wants the first row of the language besides what is installed, then applies the table.
bool RequestLanguageInstall(WORD languageId, HWND owner, DWORD& exitCode);
// Installs the flagged groups that are missing and removes the installed ones that are not flagged. With
// nothing to change the answer is true with exit code 0 and the installer is not started.
bool ApplyLanguageGroups(const LanguageGroup* table, size_t count, HWND owner, DWORD& exitCode);

}  // namespace kdw::veredi
