/*
 * Turns signals and a lost display into single bytes on a pipe; a thread blocks on the other end
 * and answers each by ending the UI thread's session. The write end is a global because a signal
 * handler is given no object, so it is set before the handlers are installed. When the pipe cannot
 * be made there is no thread, which the other methods tell by joinable().
 */
#include "InterruptWatch.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "SessionEnd.h"
#include "win32/MessageQueue.h"

namespace x11 {
namespace {

constexpr char kInterrupted = 'i';
constexpr char kStop = 's';
constexpr char kDisplayLost = 'l';

std::atomic<int> g_writeEnd{-1};

// Only what a signal handler may do: one write, errno left as it was.
void OnSignal(int) {
  const int saved = errno;
  const char byte = kInterrupted;
  [[maybe_unused]] const ssize_t written = write(g_writeEnd, &byte, 1);
  errno = saved;
}

struct sigaction Install(int signal) {
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  // System calls that can be restarted resume after the handler instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  struct sigaction previous {};
  sigaction(signal, &action, &previous);
  return previous;
}

}  // namespace

InterruptWatch::InterruptWatch(DWORD uiThread) : uiThread_(uiThread) {
  if (pipe2(pipe_.data(), O_CLOEXEC) != 0) {
    std::perror("x11: no pipe to watch for Ctrl-C; it ends the program at once");
    return;
  }
  g_writeEnd = pipe_[1];
  thread_ = std::thread([this] { Run(); });
  previousInterrupt_ = Install(SIGINT);
  previousTerminate_ = Install(SIGTERM);
}

InterruptWatch::~InterruptWatch() {
  if (!thread_.joinable()) {
    return;
  }
  // The old handlers come back first, so later signals no longer write here. The stop byte then
  // ends the blocking read, and the join must finish before the descriptors close.
  sigaction(SIGINT, &previousInterrupt_, nullptr);
  sigaction(SIGTERM, &previousTerminate_, nullptr);
  const char byte = kStop;
  [[maybe_unused]] const ssize_t written = write(pipe_[1], &byte, 1);
  thread_.join();
  g_writeEnd = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

void InterruptWatch::DisplayLost() {
  const char byte = kDisplayLost;
  if (!thread_.joinable() || write(pipe_[1], &byte, 1) != 1) {
    PostThreadMessageW(uiThread_, WM_QUIT, 1, 0);
  }
}

void InterruptWatch::Run() {
  char byte = 0;
  while (read(pipe_[0], &byte, 1) == 1 && byte != kStop) {
    const bool lost = byte == kDisplayLost;
    std::fprintf(stderr, lost ? "x11: the connection to the X display was lost; the session ends for the program\n"
                              : "x11: interrupted; the session ends for the program\n");
    if (EndSessionOf(uiThread_)) {
      continue;
    }
    std::fprintf(stderr, lost ? "x11: the program asked to stay, but it has no display; it quits\n"
                              : "x11: the program asked to stay\n");
    // Only a lost display overrides the refusal; after a signal the loop waits for the next byte.
    if (lost) {
      PostThreadMessageW(uiThread_, WM_QUIT, 1, 0);
    }
  }
}

}  // namespace x11
