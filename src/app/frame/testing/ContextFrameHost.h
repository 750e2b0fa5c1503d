#pragma once

// The settings frames' host for tests: the test application's context and UI conditions, nothing posted or opened,
// no icon, and the windowed controls the test's pages embed.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "app/base/testing/ContextApp.h"
#include "app/frame/FrameHost.h"
#include "app/frame/WindowedControls.h"
#include "htmlui/ProgramIcons.h"

namespace apptest {

class ContextFrameHost final : public FrameHost {
 public:
  explicit ContextFrameHost(ContextApp& app,
                            std::initializer_list<std::pair<std::u16string_view, WindowedControlMaker>> controls = {})
      : app_(app) {
    for (const auto& [type, make] : controls) {
      controls_.Add(type, make);
    }
  }
  ZmAppContext& Context() override { return app_; }
  void PostTrayCommand(const std::u16string&) override {}
  UiConditionContext UiConditions() override { return {app_.Product(), app_.core, app_.Util(), nullptr}; }
  void OpenUrlInBrowser(const std::u16string&) override {}
  const ProgramIcons& Icons() const override { return icons_; }
  const WindowedControls& Controls() const override { return controls_; }

 private:
  // An application without icons.
  class NoIcons final : public ProgramIcons {
   public:
    HICON ForSize(WPARAM) const override { return nullptr; }
  };

  ContextApp& app_;
  NoIcons icons_;
  WindowedControls controls_;
};

}  // namespace apptest
