/*
 * Serves the secure desktop's pipe with one thread per instance, plus a watcher that enforces the
 * read deadlines. A connection passes a trust check, a timed read, decoding and a second trust
 * check before ServePipeMessage acts on it and the status word is written. SendPipeMessage is the
 * client's half of the same exchange.
 */
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Files.h"
#include "shell/NamedPipes.h"
#include "suite/common/ProcessTrust.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace notify {
namespace {

constexpr DWORD kPipeMode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
constexpr DWORD kClientWait = 5000;
constexpr DWORD kHandled = 0;

bool Stopped(HANDLE stopEvent) { return WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0; }

HANDLE CreateInstance(bool first) {
  // The first-instance flag makes creation fail when the pipe name exists already. Only instance 0
  // may carry it, since the later ones join a name this server has just made.
  return CreateNamedPipeW(kSecureDesktopPipe, PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                          kPipeMode, DesktopPipeServer::kWorkers, kPipeMessageSize, kPipeMessageSize,
                          NMPWAIT_WAIT_FOREVER, nullptr);
}

}  // namespace

DesktopPipeServer::~DesktopPipeServer() { Join(); }

bool DesktopPipeServer::Start(HANDLE stopEvent) {
  if (!workers_.empty() || stopEvent == nullptr) {
    return false;
  }
  // All instances exist before any thread starts, so a failure here can simply close them, and the
  // threads never see pipes_ change.
  for (int instance = 0; instance < kWorkers; ++instance) {
    HANDLE pipe = CreateInstance(instance == 0);
    if (pipe == INVALID_HANDLE_VALUE) {
      pipes_.clear();
      return false;
    }
    pipes_.emplace_back(pipe);
  }
  for (size_t worker = 0; worker < pipes_.size(); ++worker) {
    workers_.emplace_back([this, worker, pipe = pipes_[worker].get(), stopEvent] { Work(worker, pipe, stopEvent); });
  }
  watcher_ = std::thread([this, stopEvent] { Watch(stopEvent); });
  return true;
}

void DesktopPipeServer::Join() {
  // Does not set the stop event itself. The handles are closed last because the watcher and the
  // workers use them until they are joined.
  if (watcher_.joinable()) {
    watcher_.join();
  }
  for (std::thread& worker : workers_) {
    worker.join();
  }
  workers_.clear();
  pipes_.clear();
}

void DesktopPipeServer::Watch(HANDLE stopEvent) {
  const HANDLE events[] = {stopEvent, deadlines_.Changed()};
  DWORD woken = WAIT_TIMEOUT;
  while (woken == WAIT_TIMEOUT || woken == WAIT_OBJECT_0 + 1) {
    // DropOverdue runs before each wait and supplies its timeout. A timeout means a deadline has
    // come, index 1 that a read has begun; both lead to another sweep, and any other result leaves
    // the loop.
    woken = WaitForMultipleObjects(2, events, FALSE, deadlines_.DropOverdue());
  }
  for (const win32::UniqueHandle& pipe : pipes_) {
    CancelIo(pipe.get());
  }
}

void DesktopPipeServer::Work(size_t worker, HANDLE pipe, HANDLE stopEvent) {
  while (!Stopped(stopEvent)) {
    // Cancelled by the stop, or an instance that cannot serve: the worker ends.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      return;
    }
    // A peer the suite does not know is dropped at once, before anything it sent is read.
    if (secIsNamedPipeClientTrusted(pipe)) {
      ServeClient(worker, pipe);
    }
    DisconnectNamedPipe(pipe);
  }
}

void DesktopPipeServer::ServeClient(size_t worker, HANDLE pipe) {
  PipeMessageBytes bytes{};
  DWORD read = 0;
  // The deadline is registered before the read starts and withdrawn whatever its result, so the
  // time spent serving the message does not count against the client.
  deadlines_.Begin(worker, pipe, crt::CurrentClock().DeadlineAfter(kMessageWait));
  const BOOL received = ReadFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  deadlines_.End(worker);
  if (!received) {
    return;
  }
  const std::optional<PipeMessage> message = DecodePipeMessage(bytes.data(), read);
  // Judged again once the message is read: the client may have changed its program or come under a tracer since
  // the worker took it.
  if (!message || !secIsNamedPipeClientTrusted(pipe)) {
    return;
  }
  ULONG sender = 0;
  // If the sender's process id cannot be obtained, the message counts as coming from another
  // process.
  const bool fromThisProcess = GetNamedPipeClientProcessId(pipe, &sender) && sender == GetCurrentProcessId();
  ServePipeMessage(*message, host_, texts_, fromThisProcess);
  const DWORD handled = kHandled;
  WriteFile(pipe, &handled, sizeof handled, nullptr, nullptr);
}

DWORD SendPipeMessage(const PipeMessage& message) {
  PipeMessageBytes bytes = EncodePipeMessage(message);
  DWORD answer = 0;
  DWORD read = 0;
  if (!CallNamedPipeW(kSecureDesktopPipe, bytes.data(), static_cast<DWORD>(bytes.size()), &answer, sizeof answer, &read,
                      kClientWait)) {
    return GetLastError();
  }
  // An answer shorter than the four-byte status word is reported as invalid data, not as a status.
  return read == sizeof answer ? answer : static_cast<DWORD>(ERROR_INVALID_DATA);
}

}  // namespace notify
