#pragma once

// A process of this machine as another process sees it, pinned when it is taken: by a process descriptor, so that
// an id reused after it ended never stands for it, and by its /proc folder, opened while that descriptor showed
// it running. A process may replace its program (exec) at any time, or be driven by a tracer, which a process at
// home cannot do to a program it did not start: Unchanged tells whether it is still what it was when taken.

#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

#include "machine/UniqueFd.h"

namespace machine {

class PeerProcess {
 public:
  // The process at the other end of a connected Unix socket, as it was when it connected; null when it has
  // ended or cannot be looked at.
  static std::shared_ptr<const PeerProcess> OfConnection(int socket);
  // The running process `processId`; null when there is none or it cannot be looked at.
  static std::shared_ptr<const PeerProcess> Open(pid_t processId);

  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  pid_t Id() const { return processId_; }
  // The program file it ran when it was taken.
  const std::filesystem::path& Program() const { return program_; }
  // It still runs the program file it ran when taken, in this process's process-id namespace (where the
  // credentials it attaches to a message can name no process but itself), and no thread of it is traced, nor
  // was one when it was taken.
  bool Unchanged() const;

 private:
  PeerProcess(pid_t processId, UniqueFd process, UniqueFd folder);
  static std::shared_ptr<const PeerProcess> Take(pid_t processId, UniqueFd process);
  bool StillRunning() const;
  bool RunsTheSameProgram() const;
  bool SharesOurProcessIds() const;
  bool Traced() const;

  pid_t processId_;
  UniqueFd process_;
  UniqueFd folder_;
  std::filesystem::path program_;
  dev_t programDevice_ = 0;
  ino_t programInode_ = 0;
  bool tracedWhenTaken_ = true;
};

}  // namespace machine
