#pragma once

// Names the window class that shows a message popup. Every copy of a request shares the one factory.

#include <memory>

class ZmToaster;

class ZmToasterFactory {
 public:
  virtual ~ZmToasterFactory() = default;

  // A toaster whose window is not made yet; null when none can be made.
  virtual std::unique_ptr<ZmToaster> Create() = 0;
};
