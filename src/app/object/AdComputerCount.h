#pragma once

// The count of computer objects in the Windows domain's directory, which remote-content requests report. It
// runs at most once every 30 days, on a thread of its own, and only a complete count is stored.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

inline constexpr DWORD kMaxCountedComputers = 50;
inline constexpr DWORD kAdCountIntervalSeconds = 2592000;
inline constexpr HRESULT kAdCountException = 42003;

// True when a count last made at `lastTime` (seconds since 1970, 32 bits) is due at `now`.
bool IsAdComputerCountDue(uint32_t lastTime, int64_t now);

// Counts the directory's computers, at most kMaxCountedComputers: 0 with the count once the search stopped at
// that many or ran out of rows, else the failing status (E_FAIL without the directory library).
HRESULT CountAdComputers(DWORD& count);

// Thread procedure; `core` is the engine's core, which keeps the count and its time when it is complete.
DWORD EnumerateAdComputersThread(LPVOID core);

// Counts the directory's computers on a thread of its own when the last count is due; a time the engine cannot
// read counts as never.
void ScheduleAdComputerCount(IZemroCore& core);
