#pragma once

// The Windows experience index's processor and system scores, kept in the settings once measured.

#include "crt/WinTypes.h"

// From the stored values (hundredths; negative when not measured) when both are measured: 0. Otherwise asks Windows
// (QueryWinSatScores): 0, or 1 with both scores 0 when the query failed; the scores are then stored.
DWORD GetWinSatScores(float& processorScore, float& systemScore);
// Both -1 when the query object cannot be made or has no valid assessment: S_OK. A failure of the
// object's own calls answers that failure.
HRESULT QueryWinSatScores(float& processorScore, float& systemScore);
