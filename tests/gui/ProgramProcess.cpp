/*
 * Runs a program as a child process, with its output and errors going to two files that can be
 * read back as lines. A positive `pid_` means a child not yet waited for. WaitAtMost and Kill both
 * collect it and set `pid_` to 0, after which signals and further waits do nothing. The destructor
 * kills a child that was never collected.
 */
#include "ProgramProcess.h"

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace guitest {
namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& replacements) {
  std::vector<std::string> merged(replacements);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string existing(*entry);
    // The `=` stays in the name, so a replacement `HOME=/tmp` overrides `HOME=` and leaves
    // `HOMEDIR=` alone.
    const std::string name = existing.substr(0, existing.find('=') + 1);
    bool replaced = false;
    for (const std::string& replacement : replacements) {
      replaced = replaced || replacement.rfind(name, 0) == 0;
    }
    if (!replaced) {
      merged.push_back(existing);
    }
  }
  return merged;
}

}  // namespace

ProgramProcess::ProgramProcess(const char* program, const std::vector<std::string>& environment,
                               std::filesystem::path output)
    : output_(std::move(output)) {
  std::vector<std::string> entries = MergedEnvironment(environment);
  // These pointers lead into `entries`, which must stay unchanged until posix_spawn returns.
  std::vector<char*> envp;
  for (std::string& entry : entries) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ErrorFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid_ = 0;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ProgramProcess::~ProgramProcess() { Kill(); }

void ProgramProcess::Signal(int signal) const {
  // kill with pid 0 would signal this process's whole group.
  if (pid_ > 0) {
    kill(pid_, signal);
  }
}

int ProgramProcess::WaitAtMost(std::chrono::seconds bound) {
  if (pid_ <= 0) {
    return -1;
  }
  // By system call: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  // The handle turns readable when the child exits. Without one, the waitpid below waits with no
  // time limit.
  if (handle >= 0) {
    pollfd ready{handle, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(bound).count()));
    close(handle);
    if (polled != 1) {
      Kill();
      return -2;
    }
  }
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, 0);
  pid_ = 0;
  // An exit code of 3 gives 3, and a child ended by a signal gives -1, as does one that never
  // started; a timeout has returned -2 above.
  return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ProgramProcess::OutputLines() const { return LinesOf(output_); }

std::vector<std::string> ProgramProcess::ErrorLines() const { return LinesOf(ErrorFile()); }

std::filesystem::path ProgramProcess::ErrorFile() const {
  std::filesystem::path errors = output_;
  errors += ".stderr";
  return errors;
}

std::vector<std::string> ProgramProcess::LinesOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

void ProgramProcess::Kill() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Once reaped, the number may pass to another process, so it must not be signalled again.
  pid_ = 0;
}

}  // namespace guitest
