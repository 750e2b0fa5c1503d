#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "chromium/ScratchFolder.h"
#include "machine/UniqueFd.h"

namespace webview::chromium {

// One Chromium process tree, started without a shell in a process group of its own. It reads DevTools commands on
// its descriptor 3 and writes on 4; the other ends are ours until taken. Its standard error reaches ours only when
// ZM_CHROMIUM_LOG is set.
class ChromiumProcess {
 public:
  // How long a Chromium that was told to end, or lost its pipe, may take to end before its group is ended.
  static constexpr int kEndingMilliseconds = 2000;

  // Null when it could not be started (the reason on standard error). A scratch profile folder is removed once
  // the process has ended.
  static std::unique_ptr<ChromiumProcess> Spawn(const std::vector<std::string>& arguments,
                                                std::optional<ScratchFolder> scratchProfile);
  // Closes its pipe, which ends it, and waits for the process to end: past kEndingMilliseconds, its group is
  // ended.
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  machine::UniqueFd TakeCommandPipe() { return std::move(toChromium_); }
  machine::UniqueFd TakeReplyPipe() { return std::move(fromChromium_); }

  // Ends the process group: SIGTERM (a stopped process is continued to hear it), then SIGKILL when the process has
  // not ended within kEndingMilliseconds. The process is reaped by the destructor.
  void EndGroup();

 private:
  ChromiumProcess(pid_t pid, machine::UniqueFd toChromium, machine::UniqueFd fromChromium,
                  std::optional<ScratchFolder> scratchProfile);
  // A process wait in real time, as Chromium's end is its own and no clock of ours brings it sooner.
  bool EndsWithin(int milliseconds) const;

  std::optional<ScratchFolder> scratchProfile_;
  const pid_t pid_;
  bool groupEnded_ = false;
  machine::UniqueFd toChromium_;
  machine::UniqueFd fromChromium_;
};

}  // namespace webview::chromium
