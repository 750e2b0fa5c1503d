#pragma once

#include <functional>
#include <string>

#include <json/value.h>

#include "webview/CefTypes.h"

namespace webview::chromium {

// One conversation with Chromium over its DevTools pipe. A session id names the target a command or an event
// belongs to; the empty id is the browser's own. Nothing here waits on Chromium: replies and events are handed
// to a library thread's queue, never run on the reader.
class DevToolsConnection {
 public:
  // An empty error is a success; a command that can no longer be answered (the pipe closed) gets an error.
  using Reply = std::function<void(const Json::Value& result, const std::string& error)>;
  using Listener = std::function<void(const std::string& sessionId, const Json::Value& params)>;

  virtual ~DevToolsConnection() = default;

  // The reply, when asked for, runs on the given thread's queue.
  virtual void Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply = nullptr,
                    CefThreadId replyThread = TID_UI) = 0;
  // Each event of that method, from any session, runs the listener on the given thread's queue in arrival order.
  // One listener per method.
  virtual void Listen(const std::string& method, CefThreadId thread, Listener listener) = 0;
  // Whether Chromium runs, or ran: where it starts only with the first command, false until then.
  virtual bool Started() { return true; }
};

// The connection of the running Chromium runtime; null while the in-process runtime serves, or none runs.
DevToolsConnection* ActiveConnection();
// The Chromium runtime names its connection when it has started and clears it before it stops.
void SetActiveConnection(DevToolsConnection* connection);

}  // namespace webview::chromium
