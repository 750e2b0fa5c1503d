#pragma once

// A session of the stand-in library: on a thread of its own it reports to the program's notifier what a script
// says, line by line, as the real library reports the course of a session. A line is an operation's number in
// the notifier's table and its arguments ("1 ABCD-1234", "19", "2 1"), or "await_abort", which waits until the
// program aborts the session, or "pause <milliseconds>" (for runs of the program, never for tests: it takes real
// time unless the session is aborted). Lines are separated by new lines or ";".

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ZRAWksNotifier;

class ZraScriptSession {
 public:
  using Recorder = std::function<void(const std::string&)>;

  explicit ZraScriptSession(Recorder record) : record_(std::move(record)) {}
  ~ZraScriptSession();
  ZraScriptSession(const ZraScriptSession&) = delete;
  ZraScriptSession& operator=(const ZraScriptSession&) = delete;

  // Ends an earlier session first.
  void Start(ZRAWksNotifier* notifier, const std::string& script);
  // Wakes a script waiting for the abort.
  void Abort();
  // Waits until the running script has ended.
  void Join();

 private:
  void Run(ZRAWksNotifier* notifier, const std::string& script);
  void RunLine(ZRAWksNotifier& notifier, const std::string& line);
  void AwaitAbort();
  void Pause(std::chrono::milliseconds length);

  Recorder record_;
  std::mutex lock_;
  std::condition_variable aborted_;
  bool abort_ = false;
  std::thread thread_;
};
