#pragma once

// The folder dialog's resources: its template, control and string ids in the language module, its icon
// and check-box images in the program's module.

#include <string>

#include "crt/WinTypes.h"

namespace folderselect {

inline constexpr UINT kFolderDialogTemplate = 4010;
inline constexpr int kTreeControl = 4011;
inline constexpr int kPathsLabel = 4012;
inline constexpr int kPathsEdit = 4013;
inline constexpr int kMessageLine = 4014;
// Shown before the path of an item that stays checked through a folder above it.
inline constexpr UINT kStaysCheckedString = 4015;
// A format taking the list of rejected paths.
inline constexpr UINT kRejectedPathsString = 4016;
inline constexpr UINT kNothingChosenString = 4017;
inline constexpr UINT kDialogIcon = 161;
// Five 13 × 13 check-box images, white as mask.
inline constexpr UINT kStateImagesBitmap = 208;
inline constexpr int kStateImageSize = 13;

// At home the template is a resource of the language module; here it is described in code and
// registered for that module.
void RegisterFolderDialogTemplate(HINSTANCE languageModule);
// A string of the language module; empty when the module or the string is missing.
std::u16string LoadLanguageString(UINT id);

}  // namespace folderselect
