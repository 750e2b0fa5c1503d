#pragma once

// What the test factory's adapters are told to answer instead of working: a status per operation, kept
// until it is cleared, so one test can fail every Save of a page.

#include <map>

#include "crt/WinTypes.h"

namespace settings::testing {

enum class ConfigOperation { ReadWidget, WriteWidget, Save, Load };

class TestConfigFailures {
 public:
  void Fail(ConfigOperation operation, DWORD status) { failures_[operation] = status; }
  void Clear() { failures_.clear(); }
  // 0 when the operation is to run.
  DWORD StatusOf(ConfigOperation operation) const {
    const auto failure = failures_.find(operation);
    return failure != failures_.end() ? failure->second : 0;
  }

 private:
  std::map<ConfigOperation, DWORD> failures_;
};

}  // namespace settings::testing
