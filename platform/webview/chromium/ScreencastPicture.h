#pragma once

#include "chromium/PictureDecoding.h"
#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"

namespace webview::chromium {

// The last frame of a page's screencast, kept as a bitmap the browser's window paints from. UI thread only.
class ScreencastPicture {
 public:
  ScreencastPicture() = default;
  ~ScreencastPicture();
  ScreencastPicture(const ScreencastPicture&) = delete;
  ScreencastPicture& operator=(const ScreencastPicture&) = delete;

  // The frame from now on; false, keeping the last frame, when there is no bitmap for its size.
  bool Show(const DecodedPicture& picture);
  // Back to no frame: the window shows a blank page.
  void Clear();
  bool HasFrame() const { return bitmap_ != nullptr; }
  // Paints the frame at the context's origin, white where it does not reach.
  void PaintOn(HDC dc, const RECT& area) const;

 private:
  bool Allocate(int width, int height);

  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  unsigned char* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace webview::chromium
