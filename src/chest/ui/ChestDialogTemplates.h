#pragma once

// The language module's templates of the chest's own dialogs: the restore confirmation (4005) and the chest scan
// (4006).

#include "crt/WinTypes.h"

inline constexpr UINT kRestoreConfirmTemplate = 4005;
inline constexpr int kRestoreConfirmPath = 278;
inline constexpr int kRestoreConfirmSkip = 272;
inline constexpr int kRestoreConfirmRestore = 273;
inline constexpr int kRestoreConfirmRestoreAll = 274;
inline constexpr int kRestoreConfirmSkipAll = 275;

// Once per module; later calls keep the template there is.
void RegisterRestoreConfirmTemplate(HINSTANCE languageModule);

inline constexpr UINT kChestScanTemplate = 4006;
inline constexpr int kChestScanFileField = 4007;

void RegisterChestScanTemplate(HINSTANCE languageModule);
