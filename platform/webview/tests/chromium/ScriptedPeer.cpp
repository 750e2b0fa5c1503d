/*
 * Plays the browser's side of the DevTools pipes for tests. A reader thread splits the incoming
 * bytes into messages, which Take parses and queues under mutex_ and WaitFor hands out by method.
 * Outgoing bytes are written under writeMutex_ instead, so a write stuck on a full pipe does not
 * stop commands from being queued. A third pipe exists only to wake the reader for destruction.
 */
#include "chromium/ScriptedPeer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <json/reader.h>
#include <json/writer.h>

#include "chromium/PipeFraming.h"

namespace webview::chromium::testing {
namespace {

constexpr auto kGenerousBound = std::chrono::seconds(30);

// The read end comes first, the write end second. O_CLOEXEC keeps the ends out of programs started
// meanwhile; a copy held there would delay the end of file.
std::pair<machine::UniqueFd, machine::UniqueFd> MakePipe() {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for the scripted peer");
  }
  return {machine::UniqueFd(ends[0]), machine::UniqueFd(ends[1])};
}

std::string FramedJson(const Json::Value& message) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Framed(Json::writeString(builder, message));
}

}  // namespace

ScriptedPeer::ScriptedPeer() {
  auto [commandsIn, commandEnd] = MakePipe();
  auto [replyEnd, repliesOut] = MakePipe();
  auto [woken, wake] = MakePipe();
  commandsIn_ = std::move(commandsIn);
  commandEnd_ = std::move(commandEnd);
  replyEnd_ = std::move(replyEnd);
  repliesOut_ = std::move(repliesOut);
  woken_ = std::move(woken);
  wake_ = std::move(wake);
  // Started last, because the reader uses commandsIn_ and woken_ at once.
  reader_ = std::thread([this] { Read(); });
}

ScriptedPeer::~ScriptedPeer() {
  Close();
  const char wake = 1;
  // The program may still hold its command end, so no end of file is certain to come; without this
  // byte the join could wait forever.
  [[maybe_unused]] const ssize_t woke = write(wake_.Get(), &wake, 1);
  reader_.join();
}

std::optional<Json::Value> ScriptedPeer::WaitFor(const std::string& method) {
  std::unique_lock lock(mutex_);
  std::optional<Json::Value> found;
  // The predicate also takes the command out of the queue. It runs under the lock and before any
  // waiting, so commands that came earlier count, the oldest match first; others stay for
  // Unwaited.
  arrived_.wait_for(lock, kGenerousBound, [&] {
    for (auto command = commands_.begin(); command != commands_.end(); ++command) {
      if ((*command)["method"].asString() == method) {
        found = std::move(*command);
        commands_.erase(command);
        return true;
      }
    }
    return false;
  });
  return found;
}

bool ScriptedPeer::WaitForProgramEnd() {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, kGenerousBound, [this] { return programEnded_; });
}

std::deque<Json::Value> ScriptedPeer::Unwaited() {
  std::lock_guard lock(mutex_);
  return commands_;
}

void ScriptedPeer::Answer(const Json::Value& command, const Json::Value& result) {
  Json::Value reply(Json::objectValue);
  reply["id"] = command["id"];
  reply["result"] = result;
  SendRaw(FramedJson(reply));
}

void ScriptedPeer::Refuse(const Json::Value& command, const std::string& message) {
  Json::Value reply(Json::objectValue);
  reply["id"] = command["id"];
  reply["error"]["code"] = -32000;
  reply["error"]["message"] = message;
  SendRaw(FramedJson(reply));
}

void ScriptedPeer::Fire(const std::string& method, const std::string& sessionId, const Json::Value& params) {
  Json::Value event(Json::objectValue);
  event["method"] = method;
  event["params"] = params;
  // An event without a session leaves the key out instead of sending an empty one.
  if (!sessionId.empty()) {
    event["sessionId"] = sessionId;
  }
  SendRaw(FramedJson(event));
}

void ScriptedPeer::SendRaw(const std::string& bytes) {
  // Held for the whole message, so that messages from two threads cannot mix when the pipe takes
  // them in pieces.
  std::lock_guard lock(writeMutex_);
  std::string_view rest(bytes);
  while (repliesOut_.IsValid() && !rest.empty()) {
    const ssize_t written = write(repliesOut_.Get(), rest.data(), rest.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    rest.remove_prefix(static_cast<size_t>(written));
  }
}

// The JSON string it opens is never closed, so the reader never gets a complete message. The call
// blocks whenever the pipe is full and keeps writeMutex_ throughout, so a Close from another
// thread waits until it returns.
size_t ScriptedPeer::SendEndless() {
  // The program's closing raises SIGPIPE on this thread: held and taken back, it ends nothing.
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const std::string start = R"({"id":1,"result":{"data":")";
  const std::string more(size_t{64} * 1024, 'x');
  size_t sent = 0;
  {
    std::lock_guard lock(writeMutex_);
    for (std::string_view rest = start; repliesOut_.IsValid();) {
      const ssize_t written = write(repliesOut_.Get(), rest.data(), rest.size());
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        break;
      }
      sent += static_cast<size_t>(written);
      rest.remove_prefix(static_cast<size_t>(written));
      // After the opening text, the same 64 KiB block is sent again and again.
      if (rest.empty()) {
        rest = more;
      }
    }
  }
  const timespec noWait{};
  // Must come before the old mask returns, or a pending SIGPIPE would be delivered then. The zero
  // timeout returns at once when none is pending.
  sigtimedwait(&pipeOnly, nullptr, &noWait);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return sent;
}

void ScriptedPeer::Close() {
  std::lock_guard lock(writeMutex_);
  repliesOut_.Reset();
}

void ScriptedPeer::CloseOn(const std::string& method) {
  std::lock_guard lock(mutex_);
  closeOn_ = method;
}

void ScriptedPeer::Read() {
  std::string unfinished;
  // Being woken means the destructor is waiting, so nothing is reported. Any other end of reading
  // counts as the program's end.
  if (ReadFramed(
          commandsIn_.Get(), woken_.Get(), kLongestText, [this](std::string_view text) { Take(text); }, unfinished) ==
      ReadEnd::kWoken) {
    return;
  }
  std::lock_guard lock(mutex_);
  programEnded_ = true;
  arrived_.notify_all();
}

void ScriptedPeer::Take(std::string_view text) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
  Json::Value command;
  std::string errors;
  if (!parser->parse(text.data(), text.data() + text.size(), &command, &errors) || !command.isObject()) {
    // Text that is not a JSON object is kept under "unparsed", so a test can find it in Unwaited;
    // having no method, it matches no named one.
    command = Json::Value(Json::objectValue);
    command["unparsed"] = std::string(text);
  }
  bool closeNow = false;
  {
    std::lock_guard lock(mutex_);
    // Decided before the command is moved into the queue, since it may not be read afterwards.
    closeNow = !closeOn_.empty() && command["method"].asString() == closeOn_;
    commands_.push_back(std::move(command));
  }
  arrived_.notify_all();
  // Closing happens after mutex_ is released, so the two locks are never held together. WaitFor
  // may therefore return the command shortly before the pipe closes.
  if (closeNow) {
    Close();
  }
}

}  // namespace webview::chromium::testing
