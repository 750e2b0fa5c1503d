#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "chromium/ScratchFolder.h"
#include "machine/UniqueFd.h"

namespace webview::chromium {

// One Chromium process tree, started without a shell. It reads DevTools commands on its descriptor 3 and writes
// on 4; the other ends are ours until taken. Its standard error reaches ours only when ZM_CHROMIUM_LOG is set.
class ChromiumProcess {
 public:
  // Null when it could not be started (the reason on standard error). A scratch profile folder is removed once
  // the process has ended.
  static std::unique_ptr<ChromiumProcess> Spawn(const std::vector<std::string>& arguments,
                                                std::optional<ScratchFolder> scratchProfile);
  // Waits for the process to end: close its pipe first, which ends it. It is never killed.
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  machine::UniqueFd TakeCommandPipe() { return std::move(toChromium_); }
  machine::UniqueFd TakeReplyPipe() { return std::move(fromChromium_); }

 private:
  ChromiumProcess(pid_t pid, machine::UniqueFd toChromium, machine::UniqueFd fromChromium,
                  std::optional<ScratchFolder> scratchProfile);

  std::optional<ScratchFolder> scratchProfile_;
  const pid_t pid_;
  machine::UniqueFd toChromium_;
  machine::UniqueFd fromChromium_;
};

}  // namespace webview::chromium
