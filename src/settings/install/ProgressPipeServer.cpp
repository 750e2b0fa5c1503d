/*
 * Receives download progress over a named pipe and turns it into percentages for a listener. Start
 * creates the pipe and a thread that serves one client after another on the same pipe instance.
 * Stop connects to that pipe as a client itself, because a message is what wakes the thread from
 * its blocking wait. The total and the last percentage are touched only on the pipe's thread and
 * need no lock; the cancel flag is atomic because other threads set it.
 */
#include "settings/install/ProgressPipeServer.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Files.h"
#include "shell/NamedPipes.h"
#include "suite/common/ProcessTrust.h"
#include "win32/KernelObject.h"

namespace settings {
namespace {

// FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail when a pipe of this name already exists, so
// Start cannot join one made by another process.
constexpr DWORD kOpenMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE;
constexpr DWORD kPipeMode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
constexpr DWORD kMaxInstances = 10;
constexpr DWORD kReplySize = 4;
constexpr DWORD kDefaultTimeOut = 1000;
constexpr DWORD kStopTimeOut = 500;
constexpr int32_t kReplyStop = -1;

bool SendEnd(DWORD timeOut) {
  // The buffer is 65544 / 4 = 16386 words, all zero but the first; the server reads just the first
  // two.
  std::vector<uint32_t> request(kProgressRequestSize / sizeof(uint32_t));
  request[0] = kProgressEnd;
  int32_t reply = 0;
  DWORD read = 0;
  return CallNamedPipeW(kProgressPipeName, request.data(), kProgressRequestSize, &reply, sizeof reply, &read,
                        timeOut) != FALSE;
}

}  // namespace

ProgressPipeServer::ProgressPipeServer(PercentageListener listener, const std::atomic<bool>& cancelRequested)
    : listener_(std::move(listener)), cancelRequested_(cancelRequested) {}

ProgressPipeServer::~ProgressPipeServer() {
  if (thread_.joinable()) {
    Stop();
  }
  ClosePipe();
}

void ProgressPipeServer::ClosePipe() {
  if (pipe_ != nullptr) {
    CloseHandle(pipe_);
    pipe_ = nullptr;
  }
}

bool ProgressPipeServer::Start() {
  HANDLE pipe = CreateNamedPipeW(kProgressPipeName, kOpenMode, kPipeMode, kMaxInstances, kReplySize,
                                 kProgressRequestSize, kDefaultTimeOut, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    return false;
  }
  // Set before the thread starts, since Serve uses it at once. A failed creation is never stored,
  // because ClosePipe recognises only null as no pipe.
  pipe_ = pipe;
  try {
    thread_ = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool ProgressPipeServer::Stop() {
  if (!thread_.joinable()) {
    return false;
  }
  const bool delivered = SendEnd(kStopTimeOut);
  if (!delivered) {
    // The thread must receive an end message before it can be joined, so the second try waits
    // without limit for the pipe to be free.
    SendEnd(NMPWAIT_WAIT_FOREVER);
  }
  thread_.join();
  ClosePipe();
  return delivered;
}

void ProgressPipeServer::Serve() {
  while (ServeOneClient()) {
  }
}

bool ProgressPipeServer::ServeOneClient() {
  // A client may connect before this call is made; ERROR_PIPE_CONNECTED then means that it is
  // ready to be served.
  if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
    return GetLastError() != ERROR_INVALID_HANDLE;
  }
  bool goOn = true;
  if (secIsNamedPipeClientTrusted(pipe_)) {
    std::vector<uint32_t> request(kProgressRequestSize / sizeof(uint32_t));
    DWORD read = 0;
    // Judged again once the request is read: the client may have changed its program or come under a tracer.
    if (ReadFile(pipe_, request.data(), kProgressRequestSize, &read, nullptr) && read >= 2 * sizeof(uint32_t) &&
        secIsNamedPipeClientTrusted(pipe_)) {
      const int32_t reply = Handle(request[0], request[1]);
      WriteFile(pipe_, &reply, sizeof reply, nullptr, nullptr);
      // Only a request that passed both trust checks and holds two words can end the session.
      goOn = request[0] != kProgressEnd;
    }
  }
  // The one pipe instance must be disconnected before the next ConnectNamedPipe can accept another
  // client on it.
  DisconnectNamedPipe(pipe_);
  return goOn;
}

int32_t ProgressPipeServer::Handle(uint32_t type, uint32_t value) {
  if (type == kProgressTotal) {
    // A total of 0 becomes 1 so that the division below is defined. Resetting the last percentage
    // to -1 lets even 0 percent be reported again.
    total_ = value == 0 ? 1 : value;
    lastPercentage_ = -1;
  } else if (type == kProgressDone && total_ > 0) {
    // The fraction is cut off: with a total of 200, 50 done and 51 done both give 25, and the
    // listener is called once.
    const int percentage = static_cast<int>(static_cast<float>(value) * 100.0 / static_cast<float>(total_));
    if (percentage != lastPercentage_) {
      lastPercentage_ = percentage;
      listener_(percentage);
    }
  }
  return cancelRequested_ ? kReplyStop : 0;
}

}  // namespace settings
