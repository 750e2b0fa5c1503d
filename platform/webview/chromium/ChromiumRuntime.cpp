/*
 * Keeps the DevTools connection to one Chromium at a time, launched when first needed and launched
 * again after the connection broke. A Launcher hides whether the peer is a spawned process or a
 * pair of given pipes. Send and StartEarly go through Running, which launches under mutex_ and
 * hands the stored listeners to the new connection. The end of a connection comes back through
 * ConnectionEndedCallback, while Stop closes everything for good. The same mutex guards the
 * connection, the process, the listeners and the mark of a failed launch.
 */
#include "ChromiumRuntime.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "chromium/ChromiumArguments.h"
#include "chromium/RuntimeChoice.h"
#include "fake/Runtime.h"
#include "machine/WindowsPath.h"

namespace webview::chromium {
namespace {

// The profile folder under the cache path, made when missing; empty when the path does not map.
std::string ProfileUnder(const std::u16string& cachePath) {
  std::filesystem::path host;
  if (cachePath.empty() || machine::MapWindowsPath(cachePath, host) != 0) {
    return "";
  }
  const std::filesystem::path profile = host / "Chromium";
  // With an error code the call does not throw for a folder that cannot be made, so no exception
  // of its kind leaves the launcher.
  std::error_code ignored;
  std::filesystem::create_directories(profile, ignored);
  return profile.string();
}

}  // namespace

std::unique_ptr<ChromiumRuntime> ChromiumRuntime::Start(const std::string& executable, const CefSettings& settings,
                                                        const std::vector<std::string>& childSwitches, Hooks hooks) {
  // The profile folder stays empty here because the launcher settles it anew at each start.
  const ChromiumLaunch launch{executable,    "", settings.user_agent.ToString(), childSwitches, geteuid() == 0,
                              TestSwitches()};
  // The launcher may run long after this call, and again after a broken connection. It therefore
  // holds copies of what it needs and changes only a copy of the launch.
  Launcher launcher = [settled = launch, cachePath = settings.cache_path.ToString16()]() -> std::optional<Peer> {
    ChromiumLaunch launch = settled;
    launch.userDataFolder = ProfileUnder(cachePath);
    // A scratch folder is made only when the cache path gives no profile. If that fails too, the
    // folder is still empty and the start is given up.
    std::optional<ScratchFolder> scratch =
        launch.userDataFolder.empty() ? ScratchFolder::Make() : std::optional<ScratchFolder>();
    if (scratch) {
      launch.userDataFolder = scratch->Path().string();
    } else if (launch.userDataFolder.empty()) {
      std::fprintf(stderr, "chromium: no folder for its profile\n");
      return std::nullopt;
    }
    // The process takes over the scratch folder, so the profile lasts as long as the Chromium that
    // uses it.
    std::unique_ptr<ChromiumProcess> process = ChromiumProcess::Spawn(ChromiumArguments(launch), std::move(scratch));
    if (!process) {
      return std::nullopt;
    }
    // Both ends are taken before the braces below, where process is moved away first and would
    // already be null for them.
    machine::UniqueFd toPeer = process->TakeCommandPipe();
    machine::UniqueFd fromPeer = process->TakeReplyPipe();
    return Peer{std::move(process), std::move(toPeer), std::move(fromPeer)};
  };
  return std::unique_ptr<ChromiumRuntime>(new ChromiumRuntime(std::move(launcher), std::move(hooks), kLongestText));
}

std::unique_ptr<ChromiumRuntime> ChromiumRuntime::StartOnPipes(std::function<std::optional<PipeEnds>()> nextPeer,
                                                               Hooks hooks, size_t longestText) {
  Launcher launcher = [nextPeer = std::move(nextPeer)]() -> std::optional<Peer> {
    std::optional<PipeEnds> ends = nextPeer();
    if (!ends) {
      return std::nullopt;
    }
    // There is no process to end for such a peer, which is why Stop and EndBrokenPeer check for
    // null.
    return Peer{nullptr, std::move(ends->toPeer), std::move(ends->fromPeer)};
  };
  return std::unique_ptr<ChromiumRuntime>(new ChromiumRuntime(std::move(launcher), std::move(hooks), longestText));
}

ChromiumRuntime::ChromiumRuntime(Launcher launcher, Hooks hooks, size_t longestText)
    : launcher_(std::move(launcher)), peerLost_(std::move(hooks.peerLost)), longestText_(longestText) {
  // Nothing is launched yet: listeners registered here are only stored, and reach the connection
  // when Running makes it.
  if (hooks.listen) {
    hooks.listen(*this);
  }
  SetActiveConnection(this);
}

ChromiumRuntime::~ChromiumRuntime() { Stop(); }

void ChromiumRuntime::Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply,
                           CefThreadId replyThread) {
  // Held while the command goes out, so Stop cannot end the connection under a sender on another thread.
  std::unique_lock lock(mutex_);
  // The first command may launch Chromium here, and other senders wait for the mutex until that is
  // done.
  if (PipeConnection* connection = Running()) {
    connection->Send(sessionId, method, std::move(params), std::move(reply), replyThread);
    return;
  }
  lock.unlock();
  if (reply) {
    // The "closed" answer is posted and not called, so the caller's reply does not run inside
    // Send.
    fake::PostFunction(replyThread, [reply] { reply(Json::Value(), "closed"); });
  }
}

void ChromiumRuntime::Listen(const std::string& method, CefThreadId thread, Listener listener) {
  std::lock_guard lock(mutex_);
  // A method has one listener, and a later one replaces it. It is kept even when a connection
  // exists, because the next connection after a break needs it again.
  listeners_[method] = {thread, listener};
  if (connection_) {
    connection_->Listen(method, thread, std::move(listener));
  }
}

bool ChromiumRuntime::Started() {
  std::lock_guard lock(mutex_);
  return connection_ != nullptr;
}

void ChromiumRuntime::StartEarly() {
  // The thread stays joinable until Stop joins it, even when its work is done, so a second call
  // starts nothing.
  if (earlyStart_.joinable() || watch_->stopping) {
    return;
  }
  // A spawn takes the UI thread's time, more so on a loaded machine; what Chromium does after is its own.
  earlyStart_ = std::thread([this] {
    std::lock_guard lock(mutex_);
    Running();
  });
}

void ChromiumRuntime::Stop() {
  // Set first, so that Running launches nothing more and a late end of the connection is ignored.
  watch_->stopping = true;
  if (earlyStart_.joinable()) {
    // Joined before mutex_ is taken: the thread needs that mutex itself, and waiting for it with
    // the lock held would never end.
    earlyStart_.join();
  }
  if (ActiveConnection() == this) {
    SetActiveConnection(nullptr);
  }
  std::unique_lock lock(mutex_);
  // Moved out under the lock and closed outside it, so that senders get "closed" at once instead
  // of waiting for Chromium. A second Stop, as from the destructor, finds no connection and
  // returns.
  std::unique_ptr<PipeConnection> connection = std::move(connection_);
  std::unique_ptr<ChromiumProcess> process = std::move(process_);
  lock.unlock();
  if (!connection) {
    return;
  }
  connection->Send("", "Browser.close", Json::Value(Json::objectValue));
  // A hung or stopped Chromium must not keep the program from ending.
  if (!connection->WaitUntilPeerEnded(kClosingMilliseconds)) {
    std::fprintf(stderr, "chromium: did not close within %lu ms of being asked; its processes are ended\n",
                 static_cast<unsigned long>(kClosingMilliseconds));
    if (process) {
      process->EndGroup();
    }
  }
  // The connection holds the pipe ends taken from the process, so it goes first; the process's
  // destructor then waits for a Chromium that has lost its pipe.
  connection.reset();
  process.reset();
}

// The caller holds mutex_. One failed launch is final, and later calls return null without trying
// again; a connection that broke leaves launchFailed_ unset, so the next call launches anew.
PipeConnection* ChromiumRuntime::Running() {
  if (connection_ || launchFailed_ || watch_->stopping) {
    return connection_.get();
  }
  std::optional<Peer> peer = launcher_();
  if (!peer) {
    LaunchFailed();
    return nullptr;
  }
  try {
    connection_ = std::make_unique<PipeConnection>(std::move(peer->toPeer), std::move(peer->fromPeer),
                                                   ConnectionEndedCallback(), longestText_);
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "chromium: %s\n", error.what());
    LaunchFailed();
    return nullptr;
  }
  // Set only once the connection stands. When making it throws, the process is still in peer and
  // ends with it on return.
  process_ = std::move(peer->process);
  for (const auto& [method, listener] : listeners_) {
    connection_->Listen(method, listener.first, listener.second);
  }
  return connection_.get();
}

void ChromiumRuntime::LaunchFailed() {
  launchFailed_ = true;
  RecordRuntime(false, true);
  // Posted because mutex_ is held here, perhaps on the early-start thread: peerLost may send
  // again, which would lock the same mutex.
  fake::PostFunction(TID_UI, [ended = ConnectionEndedCallback()] { ended(PipeConnection::End::kPeerEnded); });
}

std::function<void(PipeConnection::End)> ChromiumRuntime::ConnectionEndedCallback() {
  // Stop runs on the UI thread too: a runtime that is not stopping is still there.
  return [watch = watch_, self = this, peerLost = peerLost_](PipeConnection::End end) {
    if (watch->stopping) {
      return;
    }
    // After a break the runtime stays the active connection, so the next command can start another
    // Chromium. A peer that ended leaves connection_ in place and is not replaced; the runtime
    // then steps down, unless another has become the active one.
    if (end == PipeConnection::End::kBroken) {
      self->EndBrokenPeer();
    } else if (ActiveConnection() == self) {
      SetActiveConnection(nullptr);
    }
    if (peerLost) {
      peerLost();
    }
  };
}

void ChromiumRuntime::EndBrokenPeer() {
  std::unique_lock lock(mutex_);
  std::unique_ptr<PipeConnection> connection = std::move(connection_);
  std::unique_ptr<ChromiumProcess> process = std::move(process_);
  lock.unlock();
  std::fprintf(stderr, "chromium: its connection broke; it is ended and starts again for the next web window\n");
  if (process) {
    // A broken connection does not mean that Chromium has ended, so its group is told to end at
    // once instead of first being given time to notice the lost pipe.
    process->EndGroup();
  }
  connection.reset();
  process.reset();
}

}  // namespace webview::chromium
