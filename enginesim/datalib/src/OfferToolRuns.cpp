/*
 * Runs the offer tool as a child process and blocks until it ends. The first word of the argument
 * text names both the state entries to read and the registry key to fill, while the whole text
 * goes on to the tool unchanged. The key has to be complete before the process is created, so a
 * failed hand-over ends the call with no process started.
 */
#include "OfferToolRuns.h"

#include <optional>

#include "EngineState.h"
#include "EngineStore.h"
#include "UpdateSessions.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "registry/Registry.h"
#include "shell/Processes.h"
#include "suite/common/SuiteFolders.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"

namespace enginesim {
namespace {

// Skips leading blanks and dashes and takes the text up to the next blank: "-installChrome /x"
// starts at 1, finds the blank at 14 and gives the 13 characters "installChrome". Without a later
// blank the count is larger than the rest, which substr cuts to the end.
std::u16string OperationWord(const std::u16string& arguments) {
  const size_t start = arguments.find_first_not_of(u" -");
  if (start == std::u16string::npos) {
    return {};
  }
  return arguments.substr(start, arguments.find(u' ', start) - start);
}

// An absent entry stays distinct from an empty one, because SetOrDelete deletes the value for the
// first and writes an empty text for the second.
std::optional<std::string> StateText(SimulatedEngine& engine, const std::string& key) {
  std::string value;
  if (ReadEntry(engine, kStateSection, key, value) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// Deleting for an absent text keeps a value of an earlier run from reaching the tool; a value that
// was not there counts as done.
bool SetOrDelete(HKEY key, const char16_t* name, const std::optional<std::string>& text) {
  if (!text) {
    const LSTATUS deleted = RegDeleteValueW(key, name);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
  }
  const std::u16string value = crt::Utf8ToUtf16(*text);
  // REG_SZ data is counted in bytes with its terminator, so "40" is stored as 6 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// The tool reads its script for the word as the engine's state has it now.
bool HandOverScript(SimulatedEngine& engine, const std::u16string& word) {
  std::string state = "OfferTool" + crt::Utf16ToUtf8(word);
  // Index 9 is the first character after "OfferTool"; the size check covers an empty word. Only
  // the state name gets the capital, the registry key keeps the word as given.
  if (state.size() > 9 && state[9] >= 'a' && state[9] <= 'z') {
    state[9] = static_cast<char>(state[9] - 'a' + 'A');
  }
  const std::u16string keyName = std::u16string(kOfferToolScriptKey) + u"\\" + word;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const int32_t exitCode =
      StateValue(engine, (state + "ExitCode").c_str(), StateValue(engine, kStateRunProcessExitCode, 0));
  // The first failure skips the remaining values, and the key is closed either way.
  const bool handed = SetOrDelete(key, u"ExitCode", std::to_string(exitCode)) &&
                      SetOrDelete(key, u"Offers", StateText(engine, state + "Offers")) &&
                      SetOrDelete(key, u"Progress", StateText(engine, state + "Progress"));
  RegCloseKey(key);
  return handed;
}

}  // namespace

DWORD RunOfferTool(SimulatedEngine& engine, const std::u16string& arguments, DWORD& exitCode) {
  const std::u16string setup = suite::common::InstallationValue(u"SetupFolder");
  if (setup.empty()) {
    exitCode = ERROR_FILE_NOT_FOUND;
    return exitCode;
  }
  if (!HandOverScript(engine, OperationWord(arguments))) {
    exitCode = ERROR_CANTWRITE;
    return exitCode;
  }
  // The quotes keep a folder with blanks in one piece. CreateProcessW may write into its command
  // line, so it gets the buffer of a mutable string.
  std::u16string commandLine = u"\"" + setup + u"\\kdwOfferTool.exe\" " + arguments;
  STARTUPINFOW startup;
  PROCESS_INFORMATION created;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &created)) {
    exitCode = GetLastError();
    return exitCode;
  }
  const win32::UniqueHandle process(created.hProcess);
  const win32::UniqueHandle thread(created.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  GetExitCodeProcess(process.get(), &exitCode);
  return ERROR_SUCCESS;
}

}  // namespace enginesim
