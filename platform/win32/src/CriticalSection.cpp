/*
 * Builds a recursive mutex inside the caller's storage, so a thread may enter again and must leave
 * as often. Initialize before any other call, and delete once nobody holds it.
 */
#include "win32/CriticalSection.h"

#include <new>

namespace {

std::recursive_mutex& Lock(CRITICAL_SECTION* section) {
  // The mutex was made by placement new in raw storage, hence launder.
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) { new (section->storage) std::recursive_mutex; }

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) { Lock(section).~recursive_mutex(); }

void EnterCriticalSection(CRITICAL_SECTION* section) { Lock(section).lock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return Lock(section).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(CRITICAL_SECTION* section) { Lock(section).unlock(); }
