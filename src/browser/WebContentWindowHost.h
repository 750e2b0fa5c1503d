#pragma once

// What the tutorial and welcome windows ask of the running application: the tutorial flag the main window sets
// when it opens its tutorial page, and work for the UI thread once the current report has returned.

#include <functional>

class WebContentWindowHost {
 public:
  virtual ~WebContentWindowHost() = default;

  virtual bool IsTutorialPending() const = 0;
  virtual void ClearTutorialPending() = 0;
  // Nothing runs without a running application.
  virtual void PostGuiTask(std::function<void()> task) = 0;
};
