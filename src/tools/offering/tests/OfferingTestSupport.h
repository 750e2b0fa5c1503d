#pragma once

// What the offering tests share: a prefix of their own, a runner that records what it is asked to run and
// answers a set exit code, and registry values written into a chosen view.

#include <filesystem>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "tools/offering/Runner.h"

namespace offeringtest {

inline constexpr const char16_t* kToolFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";

struct RecordingRunner {
  struct Call {
    std::u16string program;
    std::u16string arguments;
    bool waited;
  };

  kdw::offering::Runner Get() {
    return [this](const std::u16string& program, const std::u16string& arguments, DWORD* exitCode) {
      calls.push_back({program, arguments, exitCode != nullptr});
      if (exitCode != nullptr) {
        *exitCode = answer;
      }
      return ran;
    };
  }

  std::vector<Call> calls;
  DWORD answer = 0;
  bool ran = true;
};

std::filesystem::path Host(const std::u16string& windowsPath);
void WriteFile(const std::u16string& windowsPath, const std::string& content);
void SetString(HKEY root, REGSAM view, const std::u16string& key, const char16_t* name, const std::u16string& value);
void DeleteValue(HKEY root, REGSAM view, const std::u16string& key, const char16_t* name);
void SetDword(REGSAM view, const std::u16string& key, const char16_t* name, DWORD value);

}  // namespace offeringtest
