#pragma once

// Another process of a cross-process test, its standard output read line by line and, when asked for, its
// standard input written. Reads block until the peer writes: it is a real process, so a test waits for it as for
// any child, never for a time. The peer is killed and reaped when the object goes.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

class PeerProcess {
 public:
  // A peer's standard input is the test's own unless the test writes it.
  enum class Input { kInherited, kWritten };

  // `arguments` follow the program's own path as argv[0]; `environment` ("NAME=value") is set or replaced in
  // the test's own for the peer.
  PeerProcess(const char* program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {}, Input input = Input::kInherited) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      return;
    }
    output_.reset(::fdopen(ends[0], "r"));
    int inputEnds[2] = {-1, -1};
    if (input == Input::kWritten && ::pipe2(inputEnds, O_CLOEXEC) == 0) {
      input_.reset(::fdopen(inputEnds[1], "w"));
    }
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (input_) {
      posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
    }
    std::vector<char*> envp = Environment(environment);
    if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (input_) {
      ::close(inputEnds[0]);
    }
  }
  ~PeerProcess() { Kill(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The next line without its end; empty once the peer has gone.
  std::string ReadLine() {
    std::string line;
    for (int character = 0; output_ && (character = std::fgetc(output_.get())) != EOF && character != '\n';) {
      line += static_cast<char>(character);
    }
    return line;
  }

  // Writes `line` and its end to the peer's standard input, when the test writes it.
  void WriteLine(const std::string& line) {
    if (input_) {
      std::fprintf(input_.get(), "%s\n", line.c_str());
      std::fflush(input_.get());
    }
  }

  // Waits for the peer to end by itself: its exit status, or -1 when a signal ended it.
  int Wait() {
    if (pid_ <= 0) {
      return -1;
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // As Wait, but a peer still running after `limit` is killed and -2 answered, so a test that hangs fails
  // instead. Only for a peer that ends by itself: the limit is a guard, never a pause.
  int WaitAtMost(std::chrono::milliseconds limit) {
    if (pid_ <= 0) {
      return -1;
    }
    // By system call: glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (handle < 0) {
      return Wait();
    }
    pollfd ready{handle, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
    ::close(handle);
    if (polled != 1) {
      Kill();
      return -2;
    }
    return Wait();
  }

  void Kill() {
    if (pid_ <= 0) {
      return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  static std::vector<char*> Environment(const std::vector<std::string>& replacements) {
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!IsReplaced(*entry, replacements)) {
        entries.push_back(*entry);
      }
    }
    for (const std::string& replacement : replacements) {
      entries.push_back(const_cast<char*>(replacement.c_str()));
    }
    entries.push_back(nullptr);
    return entries;
  }
  static bool IsReplaced(const char* entry, const std::vector<std::string>& replacements) {
    for (const std::string& replacement : replacements) {
      const size_t equals = replacement.find('=');
      if (equals != std::string::npos && std::strncmp(entry, replacement.c_str(), equals + 1) == 0) {
        return true;
      }
    }
    return false;
  }

  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> output_;
  std::unique_ptr<std::FILE, Close> input_;
  pid_t pid_ = 0;
};

}  // namespace testing_support
