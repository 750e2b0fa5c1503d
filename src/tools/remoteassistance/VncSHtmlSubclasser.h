#pragma once

// The skin of the library's viewer window. Until the viewer frame comes, it records what the library hands it.

#include <functional>
#include <string_view>

#include "tools/remoteassistance/ZRASubClassCallbacks.h"

class VncSHtmlSubclasser : public ZRASubClassCallbacks {
 public:
  using Recorder = std::function<void(std::string_view)>;

  explicit VncSHtmlSubclasser(Recorder record);
  virtual ~VncSHtmlSubclasser();
  VncSHtmlSubclasser(const VncSHtmlSubclasser&) = delete;
  VncSHtmlSubclasser& operator=(const VncSHtmlSubclasser&) = delete;

  void OnViewerCreated(HWND* viewer) override;
  int32_t OnViewerNotice(HWND* viewer, int32_t kind) override;

  // The one skin of the process, null when none is made.
  static VncSHtmlSubclasser* Instance();

 private:
  Recorder record_;
};
