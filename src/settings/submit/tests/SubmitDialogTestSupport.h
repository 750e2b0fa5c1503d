#pragma once

// The submit dialogs in an application with the simulated engine, the program's pages and English texts, whose
// user answers every message box and acts on the dialog once it is shown, one step a posted message.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"
#include "settings/tests/GateTestSupport.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Window.h"

namespace submittest {

inline constexpr UINT kActNow = 0xA3F2;

// Runs the steps one a message, each after the one before has been handled, on the dialog's own thread.
template <typename Dialog>
class Steps {
 public:
  using Step = std::function<void(Dialog& dialog)>;

  explicit Steps(std::vector<Step> steps) : steps_(std::move(steps)) {}

  void Start(HWND window) { PostMessageW(window, kActNow, 0, 0); }
  // True when the message was the steps'.
  bool Run(UINT message, Dialog& dialog, HWND window) {
    if (message != kActNow) {
      return false;
    }
    if (next_ < steps_.size()) {
      const Step step = steps_[next_++];
      PostMessageW(window, kActNow, 0, 0);
      step(dialog);
    }
    return true;
  }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

class SubmitTest : public gatetest::GateTest {
 protected:
  SubmitTest() { suite::util::ResetUtil(); }
  ~SubmitTest() override { suite::util::ResetUtil(); }

  bool Journaled(const std::string& call) const { return Journal().find(call) != std::string::npos; }
  size_t SubmitCalls() const {
    size_t calls = 0;
    const std::string journal = Journal();
    for (size_t at = journal.find("SubmitFile("); at != std::string::npos; at = journal.find("SubmitFile(", at + 1)) {
      ++calls;
    }
    return calls;
  }
  static std::u16string Setting(const char16_t* section, const char16_t* key) {
    WCHAR buffer[200] = {};
    kdw::settings::GetProperty(0, section, key, u"", buffer, 200);
    return buffer;
  }
  static void SetSetting(const char16_t* section, const char16_t* key, const char16_t* value) {
    ASSERT_EQ(kdw::settings::SetProperty(0, section, key, value), 0u);
  }
  static std::u16string Text(UINT id) { return htmlui::LanguageString(id); }
};

}  // namespace submittest
