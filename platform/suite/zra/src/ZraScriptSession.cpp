/*
 * Plays a script against the program's notifier on a worker thread, one script at a time. Start
 * ends the previous thread before it makes a new one; Run then takes the lines in order, and
 * RunLine turns each into a wait or a notifier call and records the call. The waits share one flag
 * with Abort, guarded by the lock. The flag stays set until the next Start, so after an abort
 * later waits end at once while the remaining calls are still made.
 */
#include "ZraScriptSession.h"

#include <chrono>
#include <sstream>

#include "ScriptLines.h"
#include "crt/Format.h"
#include "suite/zra/ZRAWksNotifier.h"

ZraScriptSession::~ZraScriptSession() {
  // The abort must come first: a script waiting at "await_abort" would otherwise never end, and
  // the join would hang.
  Abort();
  Join();
}

void ZraScriptSession::Start(ZRAWksNotifier* notifier, const std::string& script) {
  Abort();
  Join();
  {
    // Reset only once the old thread is gone; earlier, its wait could find the flag false again
    // and go on sleeping.
    const std::lock_guard guard(lock_);
    abort_ = false;
  }
  thread_ = std::thread([this, notifier, script] { Run(notifier, script); });
}

void ZraScriptSession::Abort() {
  const std::lock_guard guard(lock_);
  abort_ = true;
  aborted_.notify_all();
}

void ZraScriptSession::Join() {
  // A notifier callback may lead back here on the script's own thread, which cannot join itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
    thread_.join();
  }
}

void ZraScriptSession::Run(ZRAWksNotifier* notifier, const std::string& script) {
  if (notifier == nullptr) {
    return;
  }
  for (const std::string& line : zra::ScriptLines(script)) {
    RunLine(*notifier, line);
  }
}

void ZraScriptSession::AwaitAbort() {
  std::unique_lock guard(lock_);
  // The predicate covers an abort that came before the wait as well as spurious wake-ups.
  aborted_.wait(guard, [this] { return abort_; });
}

// A run of the program lets the user see a state for a while; an abort ends the pause at once.
void ZraScriptSession::Pause(std::chrono::milliseconds length) {
  std::unique_lock guard(lock_);
  aborted_.wait_for(guard, length, [this] { return abort_; });
}

void ZraScriptSession::RunLine(ZRAWksNotifier& notifier, const std::string& line) {
  if (line == "await_abort") {
    AwaitAbort();
    return;
  }
  if (line.starts_with("pause ")) {
    Pause(std::chrono::milliseconds(zra::ScriptNumber(line.substr(6))));
    return;
  }
  // "2 1" gives number 2 and argument "1"; "19" has no space, so substr takes the whole line and
  // the argument is empty, with value 0.
  const size_t space = line.find(' ');
  const int number = zra::ScriptNumber(line.substr(0, space));
  const std::string argument = space != std::string::npos ? line.substr(space + 1) : std::string();
  const char* text = argument.c_str();
  const int32_t value = zra::ScriptNumber(argument);
  std::string result;
  switch (number) {
    case 1:
      notifier.OnTicket(text);
      break;
    case 2:
      notifier.OnSessionEnded(value != 0);
      break;
    case 3:
      notifier.OnConnectError(value);
      break;
    case 4:
      notifier.OnSessionError(value);
      break;
    case 5:
      notifier.OnStatus05(text);
      break;
    case 6:
      notifier.OnStatus06(text);
      break;
    case 7:
      notifier.OnStatus07();
      break;
    case 8:
      notifier.OnStatus08();
      break;
    case 9:
      notifier.OnStatus09();
      break;
    case 10:
      notifier.OnStatus10();
      break;
    case 11:
      notifier.OnStatus11();
      break;
    case 12:
      notifier.OnSessionTime(static_cast<uint32_t>(value));
      break;
    case 13:
      notifier.OnStatus13(text);
      break;
    case 14:
      notifier.OnStatus14(text);
      break;
    case 15:
      notifier.OnStatus15(text);
      break;
    case 16:
      notifier.OnStatus16();
      break;
    case 17:
      notifier.OnStatus17();
      break;
    case 18:
      notifier.OnStatus18();
      break;
    case 19:
      notifier.OnConnected();
      break;
    case 20:
      notifier.OnConnectionDenied();
      break;
    case 21:
      notifier.OnStatus21();
      break;
    case 22:
      notifier.OnNotice22();
      break;
    case 23:
      notifier.OnNotice23();
      break;
    case 24:
      notifier.OnStatusNumber(value);
      break;
    case 25:
      notifier.OnNotice25();
      break;
    case 26:
      notifier.OnNotice26();
      break;
    case 27:
      result = crt::FormatA(" -> %d", notifier.OnQuery27() ? 1 : 0);
      break;
    case 28:
      notifier.OnStatus28();
      break;
    case 29:
      result = crt::FormatA(" -> %d", notifier.OnStartViewer(static_cast<uint32_t>(value)));
      break;
    case 30: {
      // "30 4 7" passes 4 and 7; a missing number is read from an empty text as 0.
      std::istringstream values(argument);
      std::string first;
      std::string second;
      values >> first >> second;
      notifier.OnNotice30(zra::ScriptNumber(first), zra::ScriptNumber(second));
      break;
    }
    default:
      record_("ZRAWksNotifier: unknown line \"" + line + "\"");
      return;
  }
  // Recorded after the callback returns, so library calls made inside it appear earlier in the
  // journal.
  record_(crt::FormatA("ZRAWksNotifier #%d", number) + (argument.empty() ? "" : "(" + argument + ")") + result);
}
