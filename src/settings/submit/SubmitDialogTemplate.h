#pragma once

// The resource submit dialog's template and controls, registered in code as the program's other templates.

#include "crt/WinTypes.h"

namespace settings {

inline constexpr UINT kSubmitDialogTemplate = 1213;
inline constexpr int kSubmitFileNameEdit = 278;
inline constexpr int kSubmitEmailEdit = 1176;
inline constexpr int kSubmitDescriptionEdit = 1077;
// OK is enabled only while this one is checked: the user agrees to send the file.
inline constexpr int kSubmitAgreeCheck = 1042;
inline constexpr int kSubmitTrustedCheck = 1043;
inline constexpr UINT kSubmitDialogIcon = 145;

// Once per module; a template registered before stays.
void RegisterSubmitDialogTemplate(HINSTANCE module);

}  // namespace settings
