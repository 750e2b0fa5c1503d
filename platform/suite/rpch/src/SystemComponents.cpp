/*
 * Stands in for the engine's component runs: each request is noted as text and answered with a
 * preset code. The calls and the answer share one process-wide record, used only under its mutex.
 */
#include <mutex>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "suite/rpch/ZmvxRpch.h"

namespace {

struct ComponentRuns {
  std::mutex lock;
  DWORD answer = ERROR_SUCCESS;
  std::vector<std::string> calls;
};

ComponentRuns& Runs() {
  static ComponentRuns runs;
  return runs;
}

}  // namespace

DWORD ZmvxRpcRunSystemComponent(DWORD kind, DWORD component, DWORD flags) {
  ComponentRuns& runs = Runs();
  const std::lock_guard lock(runs.lock);
  runs.calls.push_back(crt::FormatA("%u, %u, %u", kind, component, flags));
  return runs.answer;
}

namespace suite::rpch {

void SetRunSystemComponentAnswer(DWORD answer) {
  ComponentRuns& runs = Runs();
  const std::lock_guard lock(runs.lock);
  runs.answer = answer;
}

std::vector<std::string> RunSystemComponentCalls() {
  ComponentRuns& runs = Runs();
  const std::lock_guard lock(runs.lock);
  return runs.calls;
}

void ClearRunSystemComponentCalls() {
  ComponentRuns& runs = Runs();
  const std::lock_guard lock(runs.lock);
  // The answer stays as it was; a test that changed it has to set it back.
  runs.calls.clear();
}

}  // namespace suite::rpch
