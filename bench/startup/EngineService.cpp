/*
 * Spawns the daemon as a child process with pipes on its standard input and output, then follows
 * it through them and its process id. The constructor blocks on the first output line and sets
 * `ready_` from it. The stored id is what the destructor signals and reaps, and what the CPU
 * reading looks up under /proc.
 */
#include "EngineService.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The daemon's first line once it serves.
bool SaysReady(int output) {
  std::string line;
  for (char c = 0; read(output, &c, 1) == 1 && c != '\n';) {
    line += c;
  }
  return line == "ready";
}

}  // namespace

EngineService::EngineService(const std::string& daemon, const std::string& prefix) {
  int input[2];
  int output[2];
  // O_CLOEXEC keeps the original pipe ends out of the daemon, while the copies dup2 makes on 0 and
  // 1 stay open. Had the daemon inherited the write end of its own input, closing `input_` would
  // not give it end of file.
  if (pipe2(input, O_CLOEXEC) != 0) {
    return;
  }
  input_.Reset(input[1]);
  const machine::UniqueFd inputEnd(input[0]);
  if (pipe2(output, O_CLOEXEC) != 0) {
    return;
  }
  const machine::UniqueFd outputEnd(output[0]);
  const machine::UniqueFd outputStart(output[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputEnd.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputStart.Get(), STDOUT_FILENO);
  std::string program = daemon;
  std::string root = prefix;
  std::string controlled = "--controlled";
  char* argv[] = {program.data(), root.data(), controlled.data(), nullptr};
  const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) {
    // The destructor signals only a positive id, so a failed spawn must not leave one.
    pid_ = -1;
    return;
  }
  ready_ = SaysReady(outputEnd.Get());
}

EngineService::~EngineService() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

double EngineService::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which ends with the last ')': state is the first, user and system
  // time in clock ticks the twelfth and thirteenth.
  const size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(nameEnd + 1));
  std::vector<std::string> field{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
  if (field.size() < 13) {
    return 0;
  }
  // 150 user and 50 system ticks at 100 ticks a second give 2.0.
  return static_cast<double>(std::stoull(field[11]) + std::stoull(field[12])) / sysconf(_SC_CLK_TCK);
}
