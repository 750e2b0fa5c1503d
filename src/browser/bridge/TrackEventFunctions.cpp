/*
 * Passes a page's usage event to the host's tracker. The kind and the action come from the page,
 * but the category is derived from the address the window itself holds, shortened and stripped on
 * the way. Without a host, or with fewer than two arguments, nothing is sent.
 */
#include "browser/bridge/TrackEventFunctions.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "browser/ZmChromiumWnd.h"
#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"

namespace {

constexpr size_t kLongestCategory = 60;
constexpr std::u16string_view kSchemeEnd = u"://";
constexpr std::array<std::u16string_view, 2> kPageEndings = {u".html", u".htm"};
constexpr int32_t kPageView = 0;
constexpr int32_t kClick = 1;

}  // namespace

// A query can carry the account's id, which must not reach the analytics service.
std::u16string TrackEventCategory(const std::u16string& url) {
  // The cut comes first, so a scheme removed later still counts towards the 60; such a category
  // ends up shorter and gets no "...".
  std::u16string category = url.substr(0, kLongestCategory);
  if (const size_t scheme = category.find(kSchemeEnd); scheme != std::u16string::npos) {
    category.erase(0, scheme + kSchemeEnd.size());
  }
  // Must come before the endings are compared: "start.html?id=7" ends in ".html" only once the
  // query is gone.
  if (const size_t query = category.find_first_of(u"?#"); query != std::u16string::npos) {
    category.erase(query);
  }
  for (const std::u16string_view ending : kPageEndings) {
    if (std::u16string_view(category).ends_with(ending)) {
      category.erase(category.size() - ending.size());
      // One ending is removed at most: "a.htm.html" becomes "a.htm".
      break;
    }
  }
  if (category.size() == kLongestCategory) {
    category += u"...";
  }
  return category;
}

void JsTrackEvent(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>&, ZmChromiumWnd& window) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || ArgumentCount(arguments) < 2) {
    return;
  }
  const int32_t kind = TextArgument(arguments, 0) == u"view" ? kPageView : kClick;
  // The strings are temporaries, so the pointers are valid only until this call returns.
  host->Tracker().TrackEvent(kind, TrackEventCategory(window.GetUrl()).c_str(), TextArgument(arguments, 1).c_str(),
                             u"");
}
