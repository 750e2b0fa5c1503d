#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <json/value.h>

#include "machine/UniqueFd.h"

namespace webview::chromium::testing {

// The other ends of the two DevTools pipes, played by the test: it reads the program's commands on a thread of
// its own and writes replies and events when the test says so.
class ScriptedPeer {
 public:
  ScriptedPeer();
  // Closes its ends and stops its reader, whatever the program still holds.
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  // The ends the program's connection takes: it writes commands to the first and reads from the second.
  machine::UniqueFd TakeCommandEnd() { return std::move(commandEnd_); }
  machine::UniqueFd TakeReplyEnd() { return std::move(replyEnd_); }

  // The next command of that method not yet waited for; none when it did not come within a generous bound,
  // which is a failure of the test, not a measure of time.
  std::optional<Json::Value> WaitFor(const std::string& method);
  // Waits until the program closed its end of the command pipe; false after the same bound.
  bool WaitForProgramEnd();
  // The commands that came and were not waited for.
  std::deque<Json::Value> Unwaited();

  void Answer(const Json::Value& command, const Json::Value& result);
  void Refuse(const Json::Value& command, const std::string& message);
  void Fire(const std::string& method, const std::string& sessionId, const Json::Value& params);
  // Exactly these bytes, NULs and all.
  void SendRaw(const std::string& bytes);
  // The start of a reply and then its text without an end, until the program stops reading and closes its end;
  // answers how many bytes went into the pipe.
  size_t SendEndless();
  // Ends the program's reading, as a peer that went away does.
  void Close();
  // Closes as soon as a command of that method arrives, without the test's help.
  void CloseOn(const std::string& method);

 private:
  void Read();
  void Take(std::string_view text);

  machine::UniqueFd commandEnd_;
  machine::UniqueFd replyEnd_;
  machine::UniqueFd commandsIn_;
  machine::UniqueFd wake_;
  machine::UniqueFd woken_;

  std::mutex writeMutex_;
  machine::UniqueFd repliesOut_;

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Json::Value> commands_;
  std::string closeOn_;
  bool programEnded_ = false;
  std::thread reader_;
};

}  // namespace webview::chromium::testing
