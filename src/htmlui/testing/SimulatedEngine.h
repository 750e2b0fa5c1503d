#pragma once

// The simulated engine's data library, copied into the program folder of the installed prefix and loaded
// from there (its stores then live in that prefix), with its core, journal and failure injection.

#include <filesystem>
#include <string>

#include "crt/WinTypes.h"
#include "engine/DataLibrary.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

namespace htmlui::testing {

class SimulatedEngine {
 public:
  SimulatedEngine(const std::filesystem::path& library, const std::filesystem::path& programFolder);
  ~SimulatedEngine();
  SimulatedEngine(const SimulatedEngine&) = delete;
  SimulatedEngine& operator=(const SimulatedEngine&) = delete;

  IZemroCore& Core() const { return *core_; }
  IZemroLog& Log() const { return *log_; }
  // One call a line ("SetPropertyString(zemrocfg://zemro5/Common/A, 1) -> 0").
  std::string Journal() const;
  void ClearJournal() const;
  // The operation's next call answers `status` without doing anything.
  void InjectFailure(const char* operation, DWORD status) const;
  // An empty provider sets the counts of every provider together.
  void SetProviderCounts(const char16_t* provider, DWORD period, DWORD scanned, DWORD detected) const;

 private:
  engine::DataLibrary library_;
  HMODULE control_ = nullptr;
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
};

}  // namespace htmlui::testing
