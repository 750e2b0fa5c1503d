#pragma once

// Where popup requests go: the application's popup manager, which drops, shows or queues each by its rules.

class ZmPopupParams;

class PopupSink {
 public:
  virtual ~PopupSink() = default;

  // Handles a copy; the caller keeps its request.
  virtual void ShowOrQueue(const ZmPopupParams& request) = 0;
};
