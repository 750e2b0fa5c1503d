#pragma once

// Multimedia timers and the performance counter, on the project clock. Callbacks run on one timer thread
// of the process; none runs after timeKillEvent has returned, except that a kill from a callback (on the
// timer thread itself) returns at once, and then no further call of that event follows.

#include "crt/WinTypes.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
inline constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
inline constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
inline constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

// Answers the event's id, or 0 when `delay` is 0 or the callback is missing. With TIME_CALLBACK_EVENT_SET
// or _PULSE, `callback` is the event handle to set or pulse.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
MMRESULT timeKillEvent(UINT timerId);
DWORD timeGetTime();
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Ticks of 100 ns on the project clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace win32 {

// Once every event is gone, blocks until the timer thread no longer looks at the clock, so a test may
// then drop its manual clock; answers at once while events are still set.
void WaitUntilMultimediaTimersIdle();

}  // namespace win32
