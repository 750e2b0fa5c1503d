#pragma once

// The shell's COM objects (task-bar list, application visibility, shell link) registered in the class
// registry for as long as this object lives; the program's start-up holds one, and so do tests.

#include <memory>

#include "com/ClassRegistry.h"
#include "shell/AppVisibility.h"
#include "shell/ShellLink.h"
#include "shell/TaskbarList.h"

namespace shell {

class ShellObjects {
 public:
  ShellObjects();
  ~ShellObjects();
  ShellObjects(const ShellObjects&) = delete;
  ShellObjects& operator=(const ShellObjects&) = delete;

  // Creating a task-bar list answers `failure` until S_OK is set again.
  void FailTaskbarListCreation(HRESULT failure);

 private:
  struct Registrations;
  std::unique_ptr<Registrations> registrations_;
};

}  // namespace shell
