#pragma once

// Threads as waitable handles, signalled when the thread has ended.

#include <cstdint>

#include "crt/WinTypes.h"
#include "win32/Event.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId);
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* parameter, unsigned flags,
                         unsigned* threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Answers the previous suspend count, or 0xFFFFFFFF for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
DWORD GetThreadId(HANDLE thread);
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

namespace win32 {

// Stand-in only: blocks until every thread made by CreateThread has ended. Windows ends a process's other
// threads at its exit; here a thread still running then would meet destroyed statics, so a test that lets
// workers run past its owner's end waits for them.
void WaitForCreatedThreadsToEnd();

}  // namespace win32
