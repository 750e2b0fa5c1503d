#pragma once

// A page shown in a child window (control id 77) of a plain top-level window, on the manual clock. The
// engine's attach requests are answered from the engine-level list of behaviours with the element event
// procedure, and the command records the child window receives are kept.

#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/testing/EngineWindow.h"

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
  BehaviorTestHost(const BehaviorTestHost&) = delete;
  BehaviorTestHost& operator=(const BehaviorTestHost&) = delete;

  void Load(std::string_view html) { child_.Load(html); }
  HELEMENT Find(std::u16string_view selector) const { return child_.Find(selector); }
  HWND Hwnd() const { return child_.Hwnd(); }
  // The clock the page's element timers run on.
  crt::ManualClock& Clock() { return child_.Clock(); }

  std::vector<ReceivedCommand> commands;
  // What the window answers to a command record.
  LRESULT answer = 1;

 private:
  hlengine::testing::EngineWindow parent_;
  hlengine::testing::EngineWindow child_{parent_.Hwnd(), kControlId};
};

}  // namespace behaviors::testing
