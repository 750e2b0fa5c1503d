/*
 * Starts Xvfb as a child process and blocks on a pipe until the server has written the number of
 * its display there. The constructor falls back to DISPLAY when that fails, and otherwise records
 * why there is no server. A started server is held by one open connection, which the destructor
 * closes before it ends and reaps the child.
 */
#include "x11/testing/PrivateXServer.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace x11test {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// Reads byte by byte up to the newline; end of file or an error ends the line too, so a server
// that dies early gives an empty one.
std::string ReadLine(int descriptor) {
  std::string line;
  char c = 0;
  while (read(descriptor, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

}  // namespace

PrivateXServer::PrivateXServer() {
  if (std::filesystem::exists(kXvfb) && StartXvfb()) {
    return;
  }
  if (const char* display = std::getenv("DISPLAY"); display && *display) {
    display_ = display;
    return;
  }
  missing_ = "no Xvfb at /usr/bin/Xvfb and DISPLAY is not set";
}

PrivateXServer::~PrivateXServer() {
  if (keepAlive_) {
    xcb_disconnect(keepAlive_);
  }
  if (child_ > 0) {
    // Other clients may still be connected and keep the server up, so it is told to end before the
    // wait.
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
  }
}

bool PrivateXServer::StartXvfb() {
  int ready[2];
  if (pipe(ready) != 0) {
    return false;
  }
  const std::string readyDescriptor = std::to_string(ready[1]);
  std::vector<std::string> arguments = {kXvfb,         "-displayfd", readyDescriptor, "-screen",   "0",
                                        "1024x768x24", "-nolisten",  "tcp",           "-terminate"};
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, which must not change until the spawn is
  // done.
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the reading end is closed in the child: the server inherits the writing end under the
  // number passed to -displayfd.
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&child_, kXvfb, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy must go before the read: while it is open, a server that died would give no
  // end of file and ReadLine would block for good.
  close(ready[1]);
  const std::string number = spawned == 0 ? ReadLine(ready[0]) : "";
  close(ready[0]);
  if (number.empty()) {
    if (spawned == 0) {
      waitpid(child_, nullptr, 0);
    }
    child_ = -1;
    return false;
  }
  display_ = ":" + number;
  keepAlive_ = xcb_connect(display_.c_str(), nullptr);
  return true;
}

}  // namespace x11test
