// Hue, luminance and saturation on the 0..240 scale of the home shell library.

#include <algorithm>

#include "gdi/Gdi.h"

namespace {

// Converts colours between RGB and hue, luminance and saturation in integer arithmetic, with
// rounding terms added before most divisions. ColorRGBToHLS works from the largest and smallest
// channel; ColorHLSToRGB rebuilds those two levels and lets HueToChannel place each channel
// between them. Pure red (255, 0, 0) becomes hue 0, luminance 120, saturation 240, and converts
// back to the same red.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Corrects the hue by one turn at most, enough for the shifts of a third that ColorHLSToRGB
// applies to a hue in 0..240: -80 becomes 160.
int HueToChannel(int low, int high, int hue) {
  if (hue < 0) {
    hue += kHlsMax;
  }
  if (hue > kHlsMax) {
    hue -= kHlsMax;
  }
  if (hue < kHlsMax / 6) {
    return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
  }
  if (hue < kHlsMax / 2) {
    return high;
  }
  if (hue < kHlsMax * 2 / 3) {
    return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  }
  return low;
}

BYTE ToByte(int value) { return static_cast<BYTE>(std::clamp(value, 0, kRgbMax)); }

}  // namespace

void ColorRGBToHLS(COLORREF color, WORD* hue, WORD* luminance, WORD* saturation) {
  const int red = GetRValue(color);
  const int green = GetGValue(color);
  const int blue = GetBValue(color);
  const int high = std::max({red, green, blue});
  const int low = std::min({red, green, blue});
  const int sum = high + low;
  const int range = high - low;
  const int light = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int hueValue = kUndefinedHue;
  int saturationValue = 0;
  // Greys skip this block and keep hue 160 with saturation 0. A nonzero range also keeps both
  // saturation divisors above zero.
  if (range != 0) {
    saturationValue = light <= kHlsMax / 2 ? (range * kHlsMax + sum / 2) / sum
                                           : (range * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    const auto delta = [&](int channel) { return ((high - channel) * (kHlsMax / 6) + range / 2) / range; };
    if (red == high) {
      hueValue = delta(blue) - delta(green);
    } else if (green == high) {
      hueValue = kHlsMax / 3 + delta(red) - delta(blue);
    } else {
      hueValue = 2 * kHlsMax / 3 + delta(green) - delta(red);
    }
    // Reds that lean towards blue come out negative: (255, 0, 128) gives 20 - 40 = -20, stored as
    // 220.
    if (hueValue < 0) {
      hueValue += kHlsMax;
    }
    if (hueValue > kHlsMax) {
      hueValue -= kHlsMax;
    }
  }
  if (hue != nullptr) {
    *hue = static_cast<WORD>(hueValue);
  }
  if (luminance != nullptr) {
    *luminance = static_cast<WORD>(light);
  }
  if (saturation != nullptr) {
    *saturation = static_cast<WORD>(saturationValue);
  }
}

COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation) {
  const int light = luminance;
  const int satur = saturation;
  if (satur == 0) {
    const BYTE grey = ToByte(light * kRgbMax / kHlsMax);
    return RGB(grey, grey, grey);
  }
  const int high = light <= kHlsMax / 2 ? (light * (kHlsMax + satur) + kHlsMax / 2) / kHlsMax
                                        : light + satur - (light * satur + kHlsMax / 2) / kHlsMax;
  // Keeps the luminance midway between the two levels.
  const int low = 2 * light - high;
  const auto channel = [&](int shiftedHue) {
    return ToByte((HueToChannel(low, high, shiftedHue) * kRgbMax + kHlsMax / 2) / kHlsMax);
  };
  return RGB(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}
