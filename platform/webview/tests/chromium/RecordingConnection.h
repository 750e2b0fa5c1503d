#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "chromium/DevToolsConnection.h"
#include "fake/Runtime.h"

namespace webview::chromium::testing {

// A connection whose peer is the test: commands are recorded, replies and events come when the test gives them,
// through the thread queues a running library has (directly when none runs).
class RecordingConnection final : public DevToolsConnection {
 public:
  struct Command {
    std::string sessionId;
    std::string method;
    Json::Value params;
    Reply reply;
    CefThreadId replyThread = TID_UI;
  };

  void Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply,
            CefThreadId replyThread) override {
    std::lock_guard lock(mutex_);
    commands_.push_back({sessionId, method, std::move(params), std::move(reply), replyThread});
  }

  void Listen(const std::string& method, CefThreadId thread, Listener listener) override {
    std::lock_guard lock(mutex_);
    listeners_[method] = {thread, std::move(listener)};
  }

  std::vector<Command> Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
  }

  // The commands of that method, in sending order.
  std::vector<Command> CommandsOf(const std::string& method) {
    std::vector<Command> found;
    for (Command& command : Commands()) {
      if (command.method == method) {
        found.push_back(std::move(command));
      }
    }
    return found;
  }

  // Answers a recorded command; false when it asked for no reply.
  static bool Answer(const Command& command, const Json::Value& result, const std::string& error = "") {
    if (!command.reply) {
      return false;
    }
    Deliver(command.replyThread, [reply = command.reply, result, error] { reply(result, error); });
    return true;
  }

  // Raises an event; false when nobody listens for it.
  bool Fire(const std::string& method, const std::string& sessionId, const Json::Value& params) {
    std::pair<CefThreadId, Listener> listener;
    {
      std::lock_guard lock(mutex_);
      auto found = listeners_.find(method);
      if (found == listeners_.end()) {
        return false;
      }
      listener = found->second;
    }
    Deliver(listener.first, [run = listener.second, sessionId, params] { run(sessionId, params); });
    return true;
  }

 private:
  static void Deliver(CefThreadId thread, std::function<void()> work) {
    if (!fake::Runtime::Current() || !fake::PostFunction(thread, work)) {
      work();
    }
  }

  std::mutex mutex_;
  std::vector<Command> commands_;
  std::map<std::string, std::pair<CefThreadId, Listener>> listeners_;
};

}  // namespace webview::chromium::testing
