#pragma once

// Names the window class that shows a message popup. Every copy of a request shares the one factory.

#include <memory>

class ZmHtm_Popup;

class ZmToasterFactory {
 public:
  virtual ~ZmToasterFactory() = default;

  // A popup object whose window is not made yet.
  virtual std::unique_ptr<ZmHtm_Popup> Create() = 0;
};
