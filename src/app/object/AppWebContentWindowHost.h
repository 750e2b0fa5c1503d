#pragma once

// The web-content windows' host in the running program: the process's tutorial flag and the application's
// post to its UI thread.

#include <functional>

#include "browser/WebContentWindowHost.h"

class AppWebContentWindowHost final : public WebContentWindowHost {
 public:
  bool IsTutorialPending() const override;
  void ClearTutorialPending() override;
  void PostGuiTask(std::function<void()> task) override;
};
