#pragma once

// The simulated engine log: the sessions of the scan tasks (each task's last run, from the engine's store) and
// the counts tests set.

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "TaskSessions.h"
#include "engine/interfaces/IZemroLog.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedLog final : public IZemroLog {
 public:
  explicit SimulatedLog(SimulatedEngine& engine) : engine_(engine) {}

  DWORD FindNext(HANDLE find) override;
  DWORD FindClose(HANDLE find) override;
  DWORD FindFirstTaskSessionEx(int32_t* sessionId, int32_t* reserved1, LPCWSTR taskGuid, DWORD length, int64_t* files,
                               int64_t* folders, int64_t* data, int64_t* infected, int64_t* startTime, int32_t* runTime,
                               int32_t* state, int32_t* reserved2, int32_t* percent, LPWSTR text, DWORD textSize,
                               DWORD reserved3, HANDLE* find, DWORD reserved4, DWORD reserved5, DWORD reserved6,
                               DWORD reserved7) override;
  DWORD GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) override;
  DWORD GetCounter(LPCWSTR name, DWORD period, DWORD* value) override;
  DWORD AddToCounter(LPCWSTR name, DWORD amount) override;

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

  // ERROR_FILE_NOT_FOUND for an unknown task.
  DWORD ReadTaskSessions(const std::string& taskGuid, std::vector<TaskSession>& sessions);

  SimulatedEngine& engine_;
  TaskSessions sessions_;
  // Set by tests on their thread, read by the engine's callers on theirs.
  std::mutex lock_;
  std::map<Key, ProviderCounts> providerCounts_;
  std::map<Key, DWORD> counters_;
};

}  // namespace enginesim
