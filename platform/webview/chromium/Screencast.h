#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "chromium/DevToolsConnection.h"
#include "chromium/ScreencastPicture.h"
#include "webview/CefTypes.h"

namespace webview::chromium {

// The pictures of one browser's page: Chromium's screencast runs while the window shows, in the window's size;
// each frame is kept as the picture the window paints. Pictures are decoded on the FILE thread, one at a time and
// in the order they came; of those that come meanwhile only the newest waits, the others are dropped unseen. A
// frame is acknowledged once it is decoded or dropped, so that Chromium sends no faster than the pictures are
// decoded. UI thread only, but for the decoding.
class Screencast {
 public:
  // Sends a command to the page's session.
  using Sender = std::function<void(const std::string& method, Json::Value params)>;
  // Sends a command whose answer the screencast waits for.
  using Asker = std::function<void(const std::string& method, Json::Value params, DevToolsConnection::Reply reply)>;
  // Posts work to a library thread with the screencast's owner held until it has run; false when the library no
  // longer runs.
  using Poster = std::function<bool(CefThreadId thread, std::function<void()> work)>;

  // `shown` runs on the UI thread each time another picture is in place.
  Screencast(Sender send, Asker ask, Poster post, std::function<void()> shown)
      : send_(std::move(send)), ask_(std::move(ask)), post_(std::move(post)), shown_(std::move(shown)) {}

  // Only a window that shows receives the page's pictures; each costs Chromium an encoding.
  void Show(bool visible, SIZE size);
  // Pictures of the window's new size from now on.
  void Resize(SIZE size);
  // A frame of the screencast.
  void Take(const Json::Value& frame);
  // Asks for a picture of the page as it is now: Chromium sends screencast frames only when the page changes, so
  // a page that painted before its load ended may send none after it.
  void Capture();
  // No picture that came is still being decoded, and none asked for is still on its way, or the last was asked for
  // too long ago: Chromium answers a page that draws nothing (a window it keeps in the background) only when it
  // draws again.
  bool Current() const;
  // Chromium is gone: nothing runs, and the window shows a blank page.
  void Stop();
  // The window shows a blank page; no picture on its way is shown any more.
  void Clear();
  void PaintOn(HDC dc, const RECT& area) const { picture_.PaintOn(dc, area); }
  bool HasPicture() const { return picture_.HasFrame(); }

 private:
  // A picture to decode: a frame, to be acknowledged, or one asked for.
  struct Arrival {
    std::string data;
    Json::Value frameNumber;
    bool asked = false;
  };

  void Start(SIZE size);
  void Submit(Arrival arrival);
  void Decode(Arrival arrival);
  void Decoded(const Arrival& arrival, int generation, const std::optional<DecodedPicture>& picture);
  // The arrival is done with, shown or not: Chromium hears of its frame, or the picture asked for is no longer
  // waited for.
  void Settle(const Arrival& arrival);
  void Acknowledge(const Json::Value& frameNumber);

  const Sender send_;
  const Asker ask_;
  const Poster post_;
  const std::function<void()> shown_;
  int capturesPending_ = 0;
  uint64_t lastAskedTick_ = 0;
  // Counts the stops and clears: a picture asked for or decoded before is no longer waited for or shown.
  int generation_ = 0;
  bool running_ = false;
  bool decoding_ = false;
  // The newest picture that came while another was being decoded.
  std::optional<Arrival> next_;
  ScreencastPicture picture_;
};

}  // namespace webview::chromium
