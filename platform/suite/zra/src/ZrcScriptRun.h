#pragma once

// A remote-control session of the stand-in library: the script's lines run in order while the program's start
// call lasts. The questions and the reports that show a window (#1, #2, #3, #5, #7) are asked on the calling
// thread, as the library asks them on the thread that runs the program's messages; every other report comes from a
// thread of the library's own. Logins and passwords are recorded as "***" and cleared once used.

#include <functional>
#include <string>

class ZRCWksNotifier;
class ZraSiteTable;

class ZrcScriptRun {
 public:
  using Recorder = std::function<void(const std::string&)>;

  ZrcScriptRun(ZRCWksNotifier& notifier, ZraSiteTable& sites, Recorder record)
      : notifier_(notifier), sites_(sites), record_(std::move(record)) {}

  void Run(const std::string& script);

 private:
  void RunLine(const std::string& line);
  bool RunOnCallingThread(int number, const std::string& argument);
  bool RunOnOwnThread(int number, const std::string& argument);
  void AskLogin();
  void AskSite();
  void AskPassword();
  void ReadAccountUid();

  ZRCWksNotifier& notifier_;
  ZraSiteTable& sites_;
  Recorder record_;
};
