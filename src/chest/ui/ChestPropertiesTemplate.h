#pragma once

// The chest file properties dialog's template of the language module: the property list, the comment's label
// and field, OK and Cancel.

#include "crt/WinTypes.h"

inline constexpr UINT kChestPropertiesTemplate = 4004;
inline constexpr int kChestPropertyList = 268;
inline constexpr int kChestCommentLabel = 269;
inline constexpr int kChestCommentField = 270;

// Once per module; later calls keep the template there is.
void RegisterChestPropertiesTemplate(HINSTANCE languageModule);
