#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "chromium/DevToolsConnection.h"
#include "chromium/ScreencastPicture.h"

namespace webview::chromium {

// The pictures of one browser's page: Chromium's screencast runs while the window shows, in the window's size;
// each frame is acknowledged and kept as the picture the window paints. UI thread only.
class Screencast {
 public:
  // Sends a command to the page's session.
  using Sender = std::function<void(const std::string& method, Json::Value params)>;
  // Sends a command whose answer the screencast waits for.
  using Asker = std::function<void(const std::string& method, Json::Value params, DevToolsConnection::Reply reply)>;

  Screencast(Sender send, Asker ask) : send_(std::move(send)), ask_(std::move(ask)) {}

  // Only a window that shows receives the page's pictures; each costs Chromium an encoding.
  void Show(bool visible, SIZE size);
  // Pictures of the window's new size from now on.
  void Resize(SIZE size);
  // Acknowledges a frame; true when it changed the picture.
  bool Take(const Json::Value& frame);
  // Asks for a picture of the page as it is now: Chromium sends screencast frames only when the page changes, so
  // a page that painted before its load ended may send none after it. `taken` runs once the picture is there.
  void Capture(std::function<void()> taken);
  // No picture asked for is still on its way, or the last was asked for too long ago: Chromium answers a page
  // that draws nothing (a window it keeps in the background) only when it draws again.
  bool Current() const;
  // Chromium is gone: nothing runs, and the window shows a blank page.
  void Stop();
  void Clear() { picture_.Clear(); }
  void PaintOn(HDC dc, const RECT& area) const { picture_.PaintOn(dc, area); }

 private:
  void Start(SIZE size);

  const Sender send_;
  const Asker ask_;
  int capturesPending_ = 0;
  uint64_t lastAskedTick_ = 0;
  // Counts the stops: a picture asked for before Chromium went is no longer waited for.
  int generation_ = 0;
  bool running_ = false;
  ScreencastPicture picture_;
};

}  // namespace webview::chromium
