/*
 * Reads a page's window features into numbers with a flag for each, then copies only the flagged
 * ones into the window's description. What the page did not give keeps the value the caller put
 * there. When a feature is repeated, the last readable value wins.
 */
#include "PopupFeatures.h"

#include <charconv>

namespace webview::chromium {
namespace {

bool ReadNumber(const std::string& feature, const std::string& name, int& value, bool& set) {
  if (!feature.starts_with(name + "=")) {
    return false;
  }
  const char* first = feature.data() + name.size() + 1;
  const char* last = feature.data() + feature.size();
  int number = 0;
  // Trailing text is ignored, so "width=400px" gives 400. "left=-5" or "left=abc" sets nothing,
  // yet still returns true: the result says that the name matched, which ends the chain of
  // attempts.
  if (std::from_chars(first, last, number).ec == std::errc() && number >= 0) {
    value = number;
    set = true;
  }
  return true;
}

}  // namespace

CefPopupFeatures PopupFeaturesOf(const std::vector<std::string>& windowFeatures) {
  CefPopupFeatures features;
  for (const std::string& feature : windowFeatures) {
    ReadNumber(feature, "left", features.x, features.xSet) || ReadNumber(feature, "top", features.y, features.ySet) ||
        ReadNumber(feature, "width", features.width, features.widthSet) ||
        ReadNumber(feature, "height", features.height, features.heightSet);
  }
  return features;
}

void PlacePopup(const CefPopupFeatures& features, CefWindowInfo& windowInfo) {
  if (features.xSet) {
    windowInfo.x = features.x;
  }
  if (features.ySet) {
    windowInfo.y = features.y;
  }
  if (features.widthSet) {
    windowInfo.width = features.width;
  }
  if (features.heightSet) {
    windowInfo.height = features.height;
  }
}

}  // namespace webview::chromium
