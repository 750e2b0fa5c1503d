#pragma once

// A critical section that clang's thread-safety analysis knows as a capability, so what it guards
// (ZM_GUARDED_BY) and who must hold it (ZM_REQUIRES) are checked, and the guard that holds it for a scope. It
// lives exactly as long as its owner.

#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "win32/CriticalSection.h"

class ZM_CAPABILITY("critical section") AnnotatedCriticalSection {
 public:
  AnnotatedCriticalSection() { InitializeCriticalSection(&section_); }
  explicit AnnotatedCriticalSection(DWORD spinCount) { InitializeCriticalSectionAndSpinCount(&section_, spinCount); }
  ~AnnotatedCriticalSection() { DeleteCriticalSection(&section_); }
  AnnotatedCriticalSection(const AnnotatedCriticalSection&) = delete;
  AnnotatedCriticalSection& operator=(const AnnotatedCriticalSection&) = delete;

  void Enter() ZM_ACQUIRE() { EnterCriticalSection(&section_); }
  void Leave() ZM_RELEASE() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class ZM_SCOPED_CAPABILITY AnnotatedCriticalSectionLock {
 public:
  explicit AnnotatedCriticalSectionLock(AnnotatedCriticalSection& section) ZM_ACQUIRE(section) : section_(section) {
    section_.Enter();
  }
  ~AnnotatedCriticalSectionLock() ZM_RELEASE() { section_.Leave(); }
  AnnotatedCriticalSectionLock(const AnnotatedCriticalSectionLock&) = delete;
  AnnotatedCriticalSectionLock& operator=(const AnnotatedCriticalSectionLock&) = delete;

 private:
  AnnotatedCriticalSection& section_;
};
