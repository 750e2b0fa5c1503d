#pragma once

#include <optional>
#include <string>
#include <vector>

namespace webview::chromium {

// A picture of a page, decoded: rows top-down, each pixel blue, green, red and an unused byte, as the window's
// bitmap holds them.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// A picture as Chromium sends it (a PNG in base64); nullopt when it is none. Any thread: it takes milliseconds for a
// window's page, so the screencast does it on a library thread of its own.
std::optional<DecodedPicture> DecodePicture(const std::string& base64Png);

}  // namespace webview::chromium
