#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chromium/ChromiumProcess.h"
#include "chromium/PipeConnection.h"
#include "machine/UniqueFd.h"
#include "webview/CefApp.h"

namespace webview::chromium {

// Chromium beside the in-process runtime's threads, seen by the layer as the active connection from
// CefInitialize on. The process starts with the first command sent (the first browser's), so a program that
// shows no web page never pays for it; starting it only spawns, nothing waits on Chromium. Made and stopped on
// the UI thread.
class ChromiumRuntime final : public DevToolsConnection {
 public:
  struct Hooks {
    // Registers the layer's listeners before the connection becomes the active one.
    std::function<void(DevToolsConnection&)> listen;
    // Runs on the UI thread when Chromium went away without being asked to, could not be started, or its connection
    // broke (Chromium is then ended, and the next command starts it again).
    std::function<void()> peerLost;
  };

  // The profile lives in "Chromium" under the settings' cache path (a Windows path), or in a scratch folder
  // removed at the end when there is none; `childSwitches` ("--name" or "--name=value") are what the
  // application's browser-process handler gives a child process.
  static std::unique_ptr<ChromiumRuntime> Start(const std::string& executable, const CefSettings& settings,
                                                const std::vector<std::string>& childSwitches, Hooks hooks);
  // The ends of the two pipes of one peer: we write commands to the first and read from the second.
  struct PipeEnds {
    machine::UniqueFd toPeer;
    machine::UniqueFd fromPeer;
  };
  // Over pipes whose other ends someone else holds, in place of a process: `nextPeer` gives the ends at each start,
  // none when no peer is there; the peer's texts are bounded by `longestText`.
  static std::unique_ptr<ChromiumRuntime> StartOnPipes(std::function<std::optional<PipeEnds>()> nextPeer, Hooks hooks,
                                                       size_t longestText = kLongestText);
  ~ChromiumRuntime() override;
  ChromiumRuntime(const ChromiumRuntime&) = delete;
  ChromiumRuntime& operator=(const ChromiumRuntime&) = delete;

  // A command that finds Chromium not running starts it; when it cannot start, the command is answered
  // "closed", the layer hears of a lost peer and the in-process runtime serves from then on.
  void Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply = nullptr,
            CefThreadId replyThread = TID_UI) override;
  void Listen(const std::string& method, CefThreadId thread, Listener listener) override;
  // Chromium's process was started, and the runtime not stopped since; a failed start counts as none.
  bool Started() override;
  // Starts Chromium now, on a thread of its own, when no command has started it yet, so that the first web window
  // finds it running instead of waiting seconds for its start; the caller does not wait. Once per runtime.
  void StartEarly();

  // How long the exit waits for Chromium to close its end of the pipe after "Browser.close", on the process's
  // clock, before its process group is ended.
  static constexpr DWORD kClosingMilliseconds = 5000;

  // Clears the active connection and waits for an early start to have spawned Chromium or given up; when Chromium
  // runs, asks it to close, waits for its end of the pipe at most kClosingMilliseconds (then ends its process
  // group), closes ours and waits for the process.
  void Stop();

 private:
  struct Peer {
    std::unique_ptr<ChromiumProcess> process;  // none when someone else holds the other ends
    machine::UniqueFd toPeer;
    machine::UniqueFd fromPeer;
  };
  using Launcher = std::function<std::optional<Peer>()>;
  // What the callbacks the UI thread runs later may still look at once the runtime is gone.
  struct Watch {
    std::atomic<bool> stopping{false};
  };

  ChromiumRuntime(Launcher launcher, Hooks hooks, size_t longestText);
  // Chromium's connection, started when it was not; null when it cannot start. Called with the mutex held.
  PipeConnection* Running();
  void LaunchFailed();
  // Runs on the UI thread when the connection ended without being asked to (or Chromium could not start): a
  // peer that ended is gone for good, a broken connection's Chromium is ended and the next command starts another.
  std::function<void(PipeConnection::End)> ConnectionEndedCallback();
  void EndBrokenPeer();

  const std::shared_ptr<Watch> watch_ = std::make_shared<Watch>();
  const Launcher launcher_;
  const std::function<void()> peerLost_;
  const size_t longestText_;

  std::mutex mutex_;
  bool launchFailed_ = false;
  std::map<std::string, std::pair<CefThreadId, Listener>> listeners_;
  std::unique_ptr<ChromiumProcess> process_;
  std::unique_ptr<PipeConnection> connection_;
  // Made and joined on the UI thread.
  std::thread earlyStart_;
};

}  // namespace webview::chromium
