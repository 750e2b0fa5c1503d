/*
 * Runs the simulated service as a child process whose standard input and output are two pipes held
 * by the test. The constructor returns after the child's "ready" line; from then on each command
 * is one line written and one line read back, so commands must not overlap. kill() ends and reaps
 * the child, and the destructor calls it too.
 */
#include "SimulatorProcess.h"

#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zsp::rpc::testing {

namespace {

struct Pipe {
  Pipe() {
    int ends[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies made by dup2 lose
    // that flag, so the child keeps just its standard input and output, and no write end of its
    // own input that would hide the end of it.
    if (pipe2(ends, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    read.Reset(ends[0]);
    write.Reset(ends[1]);
  }
  machine::UniqueFd read;
  machine::UniqueFd write;
};

}  // namespace

SimulatorProcess::SimulatorProcess(const std::string& prefix) {
  Pipe control;
  Pipe answers;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, control.read.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answers.write.Get(), STDOUT_FILENO);
  std::string program = ZM_ENGINESIM_RPCD;
  std::string argument = prefix;
  std::string controlled = "--controlled";
  char* argv[] = {program.data(), argument.data(), controlled.data(), nullptr};
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  control_ = std::move(control.write);
  answers_ = std::move(answers.read);
  if (readLine() != "ready") {
    // A constructor that throws gets no destructor call, so the child is ended here.
    kill();
    throw std::runtime_error("the simulated service did not start");
  }
}

SimulatorProcess::~SimulatorProcess() { kill(); }

std::string SimulatorProcess::command(const std::string& line) {
  const std::string text = line + "\n";
  if (write(control_.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    return "error: write";
  }
  return readLine();
}

void SimulatorProcess::kill() {
  if (pid_ <= 0) {
    return;
  }
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Clearing the id makes a second call, such as the destructor's, do nothing; the reaped id may
  // by then belong to another process.
  pid_ = 0;
}

std::string SimulatorProcess::readLine() {
  std::string line;
  char c = 0;
  // Reading byte by byte leaves whatever follows the newline in the pipe for the next call. End of
  // input or a read error also ends the line, so the result may be partial or empty.
  while (read(answers_.Get(), &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

}  // namespace zsp::rpc::testing
