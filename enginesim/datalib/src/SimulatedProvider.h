#pragma once

// One shield's simulated provider: its state and lists live in the engine's store.

#include <string>

#include "engine/interfaces/IZemroProvider.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedProvider final : public IZemroProvider {
 public:
  SimulatedProvider(SimulatedEngine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

  DWORD GetList(DWORD list, std::u16string& text) override;
  DWORD SetList(DWORD list, DWORD kind, const std::u16string& text) override;
  DWORD ReloadSettings() override;
  DWORD GetState(ProviderStateRecord* record) override;
  DWORD Start() override;
  // Refused (160) when a test injects it (SimulatedShieldControl.cpp).
  DWORD Stop() override;

 private:
  std::string CallName(const char* operation) const;
  std::string ListKey(DWORD list) const;

  SimulatedEngine& engine_;
  const std::string name_;
};

}  // namespace enginesim
