#pragma once

// The boot-time scan's box: no sessions to follow, only whether the scan is scheduled for the next start of
// Windows, with the check box that schedules it. It never keeps its page refreshing.

#include "scan/CTaskBox.h"

class CBoottimeScankBox : public CTaskBox {
 public:
  CBoottimeScankBox(TaskBoxHost& host, bool special, bool areasLabel);

  void Fill() override;
  bool Update(HELEMENT page, bool force, TaskBoxOwner* owner) override;
};
