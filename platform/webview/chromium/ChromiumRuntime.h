#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chromium/ChromiumProcess.h"
#include "chromium/PipeConnection.h"
#include "machine/UniqueFd.h"
#include "webview/CefApp.h"
#include "webview/CefCommandLine.h"

namespace webview::chromium {

// Chromium beside the in-process runtime's threads: its process, the DevTools connection to it and the moment
// that connection becomes the active one. Made and stopped on the UI thread.
class ChromiumRuntime {
 public:
  struct Hooks {
    // Registers the layer's listeners on the connection before any command goes out.
    std::function<void(DevToolsConnection&)> listen;
    // Runs on the UI thread when Chromium went away without being asked to.
    std::function<void()> peerLost;
  };

  // Null when Chromium could not be started. The profile lives in "Chromium" under the settings' cache path
  // (a Windows path), or in a scratch folder removed at the end when there is none; `childSwitches` holds what
  // the application's browser-process handler gives a child process.
  static std::unique_ptr<ChromiumRuntime> Start(const std::string& executable, const CefSettings& settings,
                                                const CefCommandLine& childSwitches, Hooks hooks);
  // Over pipes whose other ends someone else holds, in place of a process.
  static std::unique_ptr<ChromiumRuntime> StartOnPipes(machine::UniqueFd toPeer, machine::UniqueFd fromPeer,
                                                       Hooks hooks);
  ~ChromiumRuntime();
  ChromiumRuntime(const ChromiumRuntime&) = delete;
  ChromiumRuntime& operator=(const ChromiumRuntime&) = delete;

  // Asks Chromium to close, clears the active connection, waits for the peer's end of the pipe, closes ours and
  // waits for the process. Nothing is killed.
  void Stop();

 private:
  // What the connection's closed callback may still look at once the runtime is gone.
  struct Watch {
    bool stopping = false;
    DevToolsConnection* connection = nullptr;
  };

  ChromiumRuntime(std::unique_ptr<ChromiumProcess> process, machine::UniqueFd toPeer, machine::UniqueFd fromPeer,
                  Hooks hooks);

  const std::shared_ptr<Watch> watch_ = std::make_shared<Watch>();
  std::unique_ptr<ChromiumProcess> process_;
  std::unique_ptr<PipeConnection> connection_;
};

}  // namespace webview::chromium
