#pragma once

// What a picture the driver wrote shows, as far as an end-to-end test can tell without reading text: where a
// solid colour is and how many lines of text in one kind of ink lie in a part of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct PictureBox {
  int left = 0;
  int top = 0;
  int right = 0;   // one past the last column
  int bottom = 0;  // one past the last row
};

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// A line of text: the rows from `top` up to `bottom` that hold its ink.
struct InkBand {
  int top = 0;
  int bottom = 0;
  bool operator==(const InkBand&) const = default;
};

class PictureInk {
 public:
  // The PNG at `path`; an empty picture when it cannot be read.
  explicit PictureInk(const std::string& path);

  bool Empty() const { return width_ == 0; }

  // The smallest box holding every pixel of exactly `colour` (0xRRGGBB); nothing when there is none.
  std::optional<PictureBox> ColourBox(uint32_t colour) const;
  // The runs of rows in `box` that hold at least one pixel `ink` accepts, top to bottom.
  std::vector<InkBand> Bands(const PictureBox& box, const std::function<bool(const Rgb&)>& ink) const;
  // How many pixels of `box` differ from `other`'s; a pixel outside either picture counts as differing.
  size_t DifferingPixels(const PictureInk& other, const PictureBox& box) const;

 private:
  Rgb At(int x, int y) const;
  std::optional<uint32_t> PixelAt(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace e2e
