/*
 * Enters a critical section on construction and leaves it on destruction, so each way out of a
 * scope releases it.
 */
#pragma once

// Holds a critical section for its lifetime.

#include "htmlui/CriticalSection.h"
#include "win32/CriticalSection.h"

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(section.Native()) {}
  ~CriticalSectionLock() { LeaveCriticalSection(&section_); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  // Only a reference: the section must outlive the lock.
  CRITICAL_SECTION& section_;
};
