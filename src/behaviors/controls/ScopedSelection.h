#pragma once

// An object selected into a context for a scope, and the previous one put back after it.

#include "mfc/CDC.h"

class ScopedSelection {
 public:
  ScopedSelection(CDC& dc, CGdiObject* object) : dc_(dc), previous_(dc.SelectObject(object)) {}
  ~ScopedSelection() {
    if (previous_ != nullptr) {
      dc_.SelectObject(previous_);
    }
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  CDC& dc_;
  CGdiObject* previous_;
};
