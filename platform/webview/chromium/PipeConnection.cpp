/*
 * Carries a JSON conversation over two pipes, with callers writing on their own threads and one
 * reader thread taking in what the peer says. A command gets a number and its reply callback waits
 * in a table under it; the reader finds the callback by the number an answer carries, or a
 * listener by the event's method name, and posts the call to the thread registered with it. One
 * mutex guards the table, the listeners and the ended flag, another the outgoing pipe, so a slow
 * write does not hold up the reader's bookkeeping. An awaited reply leaves the table before it is
 * posted, which keeps it from being called twice.
 */
#include "PipeConnection.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <json/writer.h>

#include "chromium/PipeFraming.h"
#include "crt/Clock.h"
#include "fake/Runtime.h"
#include "outsidejson/OutsideJson.h"

namespace webview::chromium {
namespace {

constexpr char kClosed[] = "closed";
constexpr size_t kTracedLength = 300;

// With ZM_CHROMIUM_TRACE set, the conversation goes to standard error, each message cut short: a tool for
// finding out what Chromium was told and answered.
void Trace(const char* direction, std::string_view message) {
  // The environment is read once, at the first message; a later change of the variable has no
  // effect.
  static const bool tracing = std::getenv("ZM_CHROMIUM_TRACE") != nullptr;
  if (tracing) {
    const std::string_view shown = message.substr(0, kTracedLength);
    std::fprintf(stderr, "chromium %s %.*s\n", direction, static_cast<int>(shown.size()), shown.data());
  }
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the process. While one is held, the
// signal is blocked on this thread and one the write raised is taken back before the old mask returns.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    // A SIGPIPE already pending here was raised by something else, so the destructor must leave it
    // for its owner.
    pendingBefore_ = Pending();
  }
  ~SigpipeHeld() {
    // The zero timeout takes the signal without waiting. This has to come before the old mask
    // returns: unblocking with the signal still pending would deliver it and end the process.
    if (!pendingBefore_ && Pending()) {
      const timespec noWait{};
      sigtimedwait(&pipeOnly_, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  static bool Pending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }

  sigset_t pipeOnly_{};
  sigset_t previous_{};
  bool pendingBefore_ = false;
};

// A pipe may take only part of the bytes, so the loop goes on with the rest: if 4096 of 10000 are
// written, the next call starts at byte 4096. False means that an unknown part may already have
// gone out.
bool WriteAll(int fd, std::string_view bytes) {
  const SigpipeHeld held;
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Work for a library thread; dropped when the library no longer runs, as its queues drop theirs.
void Deliver(CefThreadId thread, std::function<void()> work) { fake::PostFunction(thread, std::move(work)); }

// The writer escapes control characters inside strings, so the text holds no NUL of its own that
// the framing would take for its end. The empty indentation keeps it on one line.
std::string Serialized(const Json::Value& message) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, message);
}

std::pair<machine::UniqueFd, machine::UniqueFd> WakePipe() {
  std::array<int, 2> ends{};
  // Close-on-exec keeps child processes from inheriting the ends.
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "the DevTools reader's wake pipe");
  }
  return {machine::UniqueFd(ends[0]), machine::UniqueFd(ends[1])};
}

}  // namespace

PipeConnection::PipeConnection(machine::UniqueFd toPeer, machine::UniqueFd fromPeer, std::function<void(End)> closed,
                               size_t longestText)
    : toPeer_(std::move(toPeer)),
      fromPeer_(std::move(fromPeer)),
      closed_(std::move(closed)),
      longestText_(longestText) {
  // The wake pipe has to be in place before the thread starts, since Read polls it from its first
  // step.
  auto [woken, wake] = WakePipe();
  readerWoken_ = std::move(woken);
  wakeReader_ = std::move(wake);
  reader_ = std::thread([this] { Read(); });
}

// The order matters. Closing the outgoing pipe under its lock lets a write in progress finish and
// makes later ones fail. The wake byte then gets the reader out of its poll even if the peer never
// closes its end. Only after the join is the reader sure to dispatch nothing more, so the replies
// left over can be ended.
PipeConnection::~PipeConnection() {
  {
    std::lock_guard lock(writeMutex_);
    toPeer_.Reset();
  }
  const char wake = 1;
  WriteAll(wakeReader_.Get(), std::string_view(&wake, 1));
  reader_.join();
  EndAwaitedReplies();
}

void PipeConnection::Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply,
                          CefThreadId replyThread) {
  uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    // The flag is checked under the same lock that adds the reply. Read sets it before emptying
    // the table, so a reply is either in the table in time to be ended or refused here; otherwise
    // it could wait forever.
    if (reply && peerEnded_) {
      Deliver(replyThread, [reply] { reply(Json::Value(), kClosed); });
      return;
    }
    id = nextId_++;
    // Registered before the write, because the peer's answer can reach the reader before Write
    // returns.
    if (reply) {
      awaited_[id] = {std::move(reply), replyThread};
    }
  }
  Json::Value message(Json::objectValue);
  message["id"] = Json::UInt64{id};
  message["method"] = method;
  if (!params.isNull()) {
    message["params"] = std::move(params);
  }
  if (!sessionId.empty()) {
    message["sessionId"] = sessionId;
  }
  if (Write(Serialized(message))) {
    return;
  }
  std::unique_lock lock(mutex_);
  // The reader may have ended this reply meanwhile, having seen the peer close; then the entry is
  // gone and the caller has already been told.
  if (auto found = awaited_.find(id); found != awaited_.end()) {
    const Awaited unanswerable = std::move(found->second);
    awaited_.erase(found);
    lock.unlock();
    Deliver(unanswerable.thread, [reply = unanswerable.reply] { reply(Json::Value(), kClosed); });
  }
}

void PipeConnection::Listen(const std::string& method, CefThreadId thread, Listener listener) {
  std::lock_guard lock(mutex_);
  // A second listener for the same method replaces the first.
  listeners_[method] = {thread, std::move(listener)};
}

bool PipeConnection::WaitUntilPeerEnded(DWORD milliseconds) {
  crt::Clock& clock = crt::CurrentClock();
  std::unique_lock lock(mutex_);
  return clock.WaitUntil(lock, peerEndedSignal_, clock.DeadlineAfter(milliseconds), [this] { return peerEnded_; });
}

bool PipeConnection::Write(std::string_view message) {
  std::lock_guard lock(writeMutex_);
  // Checked under the lock, because the destructor closes the pipe under it while another thread
  // may be about to write.
  if (!toPeer_.IsValid()) {
    return false;
  }
  // The text and its NUL go out under one lock, so the messages of several threads never interleave.
  Trace(">", message);
  return WriteAll(toPeer_.Get(), Framed(message));
}

void PipeConnection::Read() {
  std::string unfinished;
  const ReadEnd end = ReadFramed(
      fromPeer_.Get(), readerWoken_.Get(), longestText_, [this](std::string_view text) { Dispatch(text); }, unfinished);
  // Only the destructor wakes the reader, and it ends the awaited replies itself; the closed
  // callback does not run for a close from this side.
  if (end == ReadEnd::kWoken) {
    return;
  }
  if (end == ReadEnd::kTooLong) {
    std::fprintf(stderr, "chromium: a DevTools message passed %zu bytes without its end; the connection is broken\n",
                 unfinished.size());
  } else if (!unfinished.empty()) {
    std::fprintf(stderr, "chromium: the DevTools pipe closed inside a message of %zu bytes; it was dropped\n",
                 unfinished.size());
  }
  {
    // Set before the replies are ended, so a command sent from now on is refused at once instead
    // of being added to a table nobody empties again.
    std::lock_guard lock(mutex_);
    peerEnded_ = true;
  }
  peerEndedSignal_.notify_all();
  EndAwaitedReplies();
  if (closed_) {
    // The callback is copied into the work, which may run after this connection is gone.
    Deliver(TID_UI,
            [closed = closed_, how = end == ReadEnd::kTooLong ? End::kBroken : End::kPeerEnded] { closed(how); });
  }
}

void PipeConnection::Dispatch(std::string_view text) {
  Trace("<", text);
  std::string errors;
  const std::optional<Json::Value> parsed = outsidejson::ParseOutsideJson(text, &errors);
  if (!parsed || !parsed->isObject()) {
    std::fprintf(stderr, "chromium: skipped a DevTools message that is no JSON object: %s\n", errors.c_str());
    return;
  }
  const Json::Value& message = *parsed;
  if (message.isMember("id")) {
    Answer(message);
  } else if (message.isMember("method")) {
    Announce(message);
  }
}

void PipeConnection::Answer(const Json::Value& message) {
  const Json::Value& id = message["id"];
  // A negative or textual id cannot be one given out here, so the answer is dropped.
  if (!id.isUInt64()) {
    return;
  }
  Awaited awaited;
  {
    std::lock_guard lock(mutex_);
    auto found = awaited_.find(id.asUInt64());
    // Commands sent without a reply callback have no entry, so their answers end here, errors
    // included.
    if (found == awaited_.end()) {
      return;
    }
    awaited = std::move(found->second);
    awaited_.erase(found);
  }
  const Json::Value& error = message["error"];
  if (error.isNull()) {
    Deliver(awaited.thread, [reply = std::move(awaited.reply), result = message["result"]] { reply(result, ""); });
    return;
  }
  const Json::Value& text = error.isObject() ? error["message"] : Json::Value();
  // An empty reason is how a reply learns of success, so an error without readable text becomes
  // "error" rather than an empty string.
  std::string reason = text.isString() ? text.asString() : "";
  Deliver(awaited.thread, [reply = std::move(awaited.reply), reason = reason.empty() ? "error" : reason] {
    reply(Json::Value(), reason);
  });
}

void PipeConnection::Announce(const Json::Value& message) {
  const Json::Value& method = message["method"];
  if (!method.isString()) {
    return;
  }
  std::pair<CefThreadId, Listener> listener;
  {
    std::lock_guard lock(mutex_);
    auto found = listeners_.find(method.asString());
    if (found == listeners_.end()) {
      return;
    }
    // Copied, not moved: the listener stays registered for the next event, and the lock is free
    // before the work is posted.
    listener = found->second;
  }
  const Json::Value& session = message["sessionId"];
  const Json::Value& params = message["params"];
  Deliver(listener.first,
          [run = std::move(listener.second), sessionId = session.isString() ? session.asString() : "",
           params = params.isNull() ? Json::Value(Json::objectValue) : params] { run(sessionId, params); });
}

void PipeConnection::EndAwaitedReplies() {
  std::map<uint64_t, Awaited> unanswerable;
  {
    // Swapping the whole table out under the lock leaves each entry with one owner and lets the
    // posting happen outside it.
    std::lock_guard lock(mutex_);
    unanswerable.swap(awaited_);
  }
  for (auto& [id, awaited] : unanswerable) {
    Deliver(awaited.thread, [reply = std::move(awaited.reply)] { reply(Json::Value(), kClosed); });
  }
}

}  // namespace webview::chromium
