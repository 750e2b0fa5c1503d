#pragma once

// The simulated engine log. It holds no enumeration yet, so every handle is unknown to it.

#include "engine/IZemroLog.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedLog final : public IZemroLog {
 public:
  explicit SimulatedLog(SimulatedEngine& engine) : engine_(engine) {}

  DWORD FindNext(HANDLE find) override;
  DWORD FindClose(HANDLE find) override;

 private:
  SimulatedEngine& engine_;
};

}  // namespace enginesim
