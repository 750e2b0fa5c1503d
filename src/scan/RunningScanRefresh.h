#pragma once

// The running-scan tracker as the scan's pages, boxes, toasters and windows use it: they have it look again after
// every start, pause, resume or stop they make.

#include <string>

class RunningScanRefresh {
 public:
  virtual ~RunningScanRefresh() = default;

  // Looks for the running scan; answers the running task's identifier, empty when none runs or the smart scan
  // does.
  virtual std::u16string Refresh() = 0;
};
