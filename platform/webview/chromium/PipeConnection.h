#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "chromium/DevToolsConnection.h"
#include "chromium/PipeFraming.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace webview::chromium {

// The DevTools conversation over two pipes: commands go out as JSON texts each ended by a NUL, replies and events
// come back the same way and are read on a thread of the connection's own, which hands each to a library thread's
// queue. When the peer's end closes, or a text of the peer's passes `longestText` bytes without its end (the
// connection is broken: nothing more of the peer's is read), every reply still awaited gets the error "closed" and
// the closed callback runs on the UI thread, told which.
class PipeConnection final : public DevToolsConnection {
 public:
  enum class End { kPeerEnded, kBroken };

  PipeConnection(machine::UniqueFd toPeer, machine::UniqueFd fromPeer, std::function<void(End)> closed,
                 size_t longestText = kLongestText);
  // Closes the way to the peer, stops the reader and waits for it; replies still awaited get "closed".
  ~PipeConnection() override;
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;

  void Send(const std::string& sessionId, const std::string& method, Json::Value params, Reply reply = nullptr,
            CefThreadId replyThread = TID_UI) override;
  void Listen(const std::string& method, CefThreadId thread, Listener listener) override;

  // Waits on the process's clock until the peer has closed its end (it ended) or the connection broke, at most
  // `milliseconds`; false when neither came in time.
  bool WaitUntilPeerEnded(DWORD milliseconds);

 private:
  struct Awaited {
    Reply reply;
    CefThreadId thread = TID_UI;
  };

  bool Write(std::string_view message);
  void Read();
  void Dispatch(std::string_view text);
  void Answer(const Json::Value& message);
  void Announce(const Json::Value& message);
  void EndAwaitedReplies();

  std::mutex writeMutex_;
  machine::UniqueFd toPeer_;
  const machine::UniqueFd fromPeer_;
  machine::UniqueFd wakeReader_;
  machine::UniqueFd readerWoken_;
  const std::function<void(End)> closed_;
  const size_t longestText_;

  std::mutex mutex_;
  std::condition_variable peerEndedSignal_;
  uint64_t nextId_ = 1;
  bool peerEnded_ = false;
  std::map<uint64_t, Awaited> awaited_;
  std::map<std::string, std::pair<CefThreadId, Listener>> listeners_;
  std::thread reader_;
};

}  // namespace webview::chromium
