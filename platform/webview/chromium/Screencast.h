#pragma once

#include <functional>
#include <string>

#include <json/value.h>

#include "chromium/ScreencastPicture.h"

namespace webview::chromium {

// The pictures of one browser's page: Chromium's screencast runs while the window shows, in the window's size;
// each frame is acknowledged and kept as the picture the window paints. UI thread only.
class Screencast {
 public:
  // Sends a command to the page's session.
  using Sender = std::function<void(const std::string& method, Json::Value params)>;

  explicit Screencast(Sender send) : send_(std::move(send)) {}

  // Only a window that shows receives the page's pictures; each costs Chromium an encoding.
  void Show(bool visible, SIZE size);
  // Pictures of the window's new size from now on.
  void Resize(SIZE size);
  // Acknowledges a frame; true when it changed the picture.
  bool Take(const Json::Value& frame);
  // Chromium is gone: nothing runs, and the window shows a blank page.
  void Stop();
  void Clear() { picture_.Clear(); }
  void PaintOn(HDC dc, const RECT& area) const { picture_.PaintOn(dc, area); }

 private:
  void Start(SIZE size);

  const Sender send_;
  bool running_ = false;
  ScreencastPicture picture_;
};

}  // namespace webview::chromium
