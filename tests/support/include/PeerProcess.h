#pragma once

// Another process of a cross-process test, its standard output read line by line. Reads block until the
// peer writes: it is a real process, so a test waits for it as for any child, never for a time. The peer
// is killed and reaped when the object goes.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

class PeerProcess {
 public:
  // `arguments` follow the program's own path as argv[0].
  PeerProcess(const char* program, const std::vector<std::string>& arguments) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      return;
    }
    output_.reset(::fdopen(ends[0], "r"));
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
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
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> output_;
  pid_t pid_ = 0;
};

}  // namespace testing_support
