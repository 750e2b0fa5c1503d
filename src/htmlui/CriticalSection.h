#pragma once

// A critical section that lives exactly as long as its owner.

#include "win32/CriticalSection.h"

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  CRITICAL_SECTION& Native() { return section_; }

 private:
  CRITICAL_SECTION section_;
};
