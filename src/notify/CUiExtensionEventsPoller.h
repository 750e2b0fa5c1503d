#pragma once

// The poller of the engine's UI extensions as the application hands it commands. Until its threads come,
// each command is kept in the order it arrived, so what the application asked of the extensions can be seen.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

class CUiExtensionEventsPoller {
 public:
  // Registers with the engine; true when it accepted. The poll thread comes with the poller's own code,
  // so an accepted registration starts nothing yet.
  bool Start(IZemroCore* core);

  // Runs the extension method with its tab-separated argument on a thread of its own and returns at once:
  // 0 when the method was handed on. Null texts are taken as empty.
  DWORD RunCommandAsync(LPCWSTR method, LPCWSTR argument);

  // The method names and arguments handed over, oldest first.
  std::vector<std::pair<std::u16string, std::u16string>> HandedCommands() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<std::u16string, std::u16string>> commands_;
};
