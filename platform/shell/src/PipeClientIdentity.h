#pragma once

// Who is at the other end of a pipe connection, fixed when an instance takes it: the process, by the id the
// socket's credentials name, pinned by a process descriptor so that an id taken over by another process after
// the client ended cannot stand in for it; and the program file that process runs at that moment.

#include <filesystem>
#include <optional>

#include <sys/types.h>

namespace shell {

struct PipeClientIdentity {
  pid_t processId = 0;
  std::filesystem::path program;
};

// Empty when the client's process has ended or cannot be looked at.
std::optional<PipeClientIdentity> IdentifyPipeClient(int connection);

}  // namespace shell
