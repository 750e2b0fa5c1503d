#pragma once

// The simulated engine log. It holds no enumeration yet, so every handle is unknown to it; its counts are the ones
// tests set.

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/IZemroLog.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedLog final : public IZemroLog {
 public:
  explicit SimulatedLog(SimulatedEngine& engine) : engine_(engine) {}

  DWORD FindNext(HANDLE find) override;
  DWORD FindClose(HANDLE find) override;
  DWORD GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) override;
  DWORD GetCounter(LPCWSTR name, DWORD period, DWORD* value) override;

  // An empty provider name sets the counts of every provider together, which are 0 until set; a single provider
  // without counts is not found.
  void SetProviderCounts(const std::u16string& provider, DWORD period, DWORD scanned, DWORD detected);
  void SetCounter(const std::u16string& name, DWORD period, DWORD value);

 private:
  using Key = std::tuple<std::u16string, DWORD>;
  struct ProviderCounts {
    DWORD scanned = 0;
    DWORD detected = 0;
  };

  SimulatedEngine& engine_;
  // Set by tests on their thread, read by the engine's callers on theirs.
  std::mutex lock_;
  std::map<Key, ProviderCounts> providerCounts_;
  std::map<Key, DWORD> counters_;
};

}  // namespace enginesim
