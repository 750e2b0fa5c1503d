#pragma once

// A page shown in a child window (control id 77) of a plain top-level window, on the manual clock. The
// engine's attach requests are answered from the engine-level list of behaviours with the element event
// procedure, and the command records the child window receives are kept.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "crt/Clock.h"
#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/CommandTracking.h"
#include "htmlui/ZmApp.h"
#include "machine/TemporaryPrefix.h"

namespace behaviors::testing {

struct ReceivedCommand {
  WPARAM wParam = 0;
  HWND window = nullptr;
  INT controlId = 0;
  UINT code = 0;
  std::u16string target;
  std::u16string command;
  std::u16string name;
  DWORD data = 0;
  HELEMENT element = nullptr;
};

class BehaviorTestHost {
 public:
  static constexpr int kControlId = 77;

  BehaviorTestHost();
  ~BehaviorTestHost();
  BehaviorTestHost(const BehaviorTestHost&) = delete;
  BehaviorTestHost& operator=(const BehaviorTestHost&) = delete;

  void Load(std::string_view html);
  HELEMENT Find(std::u16string_view selector) const;
  HWND Hwnd() const { return child_; }

  std::vector<ReceivedCommand> commands;
  // What the window answers to a command record.
  LRESULT answer = 1;

 private:
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT Notify(UINT msg, WPARAM wParam, LPARAM lParam, LPVOID param);

  crt::ManualClock clock_;
  crt::ScopedClock clockScope_{clock_};
  HWND parent_ = nullptr;
  HWND child_ = nullptr;
};

// An application object whose usage tracking keeps the tracked command texts, in a prefix of its own.
class TrackingApp : public ZmApp {
 public:
  void TrackHtmlCommand(const htmlui::CommandTrackingFacts& command) override {
    tracked.emplace_back(command.commandText);
  }
  std::vector<std::u16string> tracked;
};

class AppPrefix {
 public:
  AppPrefix();

 private:
  machine::TemporaryPrefix prefix_;
};

}  // namespace behaviors::testing
