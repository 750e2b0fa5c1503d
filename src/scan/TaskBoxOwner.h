#pragma once

// The page behaviour that updates a scan task box; it hears when a run has ended.

#include "hlengine/EngineTypes.h"

class TaskBoxOwner {
 public:
  virtual void OnScanFinished(HELEMENT page, HELEMENT caption) = 0;

 protected:
  ~TaskBoxOwner() = default;
};
