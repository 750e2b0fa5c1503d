/*
 * Cuts a title from its end, one character per round, and measures each candidate with the dots
 * already attached. The device context overload only supplies the measuring function.
 */
#include "sandbox/securedesktop/FitTextWithEllipsis.h"

#include "gdi/Text.h"

namespace sandbox {

namespace {

constexpr int kMargin = 4;
constexpr size_t kShortestCut = 4;
constexpr std::u16string_view kEllipsis = u"...";

}  // namespace

std::u16string FitTextWithEllipsis(const TextWidth& measure, int width, std::u16string_view title) {
  const int room = width - kMargin;
  if (measure(title) <= room) {
    return std::u16string(title);
  }
  std::u16string text(title);
  for (;;) {
    if (!text.empty()) {
      text.pop_back();
    }
    text += kEllipsis;
    // The length test ends the loop for a width too small for any text: once all characters are
    // gone only the three dots are left, and 3 is below 4.
    if (measure(text) <= room || text.size() < kShortestCut) {
      return text;
    }
    text.resize(text.size() - kEllipsis.size());
  }
}

std::u16string FitTextWithEllipsis(HDC dc, int width, std::u16string_view title) {
  return FitTextWithEllipsis(
      [dc](std::u16string_view text) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
      },
      width, title);
}

}  // namespace sandbox
