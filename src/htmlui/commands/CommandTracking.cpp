/*
 * Builds the usage event for a command from the facts its caller gathered, and keeps the one
 * process-wide sink pointer. CategoryOf asks for a banner first, then for the main window, and
 * treats what is left as a dialog or popup. Nothing is sent from here: the caller takes the event
 * and hands it to the current sink itself.
 */
#include "htmlui/commands/CommandTracking.h"

#include <atomic>

#include "crt/Utf.h"
#include "hlengine/ElementApi.h"

namespace htmlui {
namespace {

std::atomic<UiTrackingSink*> g_sink{nullptr};

// A page URL of eight characters or fewer gives an empty page name.
constexpr size_t kPageNameOffset = 8;

bool IsCommandSequence(std::u16string_view text) {
  return text.size() >= 2 && text.front() == u'{' && text.back() == u'}';
}

bool Matches(HELEMENT element, const char16_t* selector) {
  HELEMENT found = nullptr;
  // Depth 1 limits the search to the element itself, while the 0 in Enclosing lets it climb to the
  // root.
  return HTMLayoutSelectParentW(element, selector, 1, &found) == HLDOM_OK && found == element;
}

HELEMENT Enclosing(HELEMENT element, const char16_t* selector) {
  HELEMENT parent = nullptr;
  HELEMENT found = nullptr;
  if (HTMLayoutGetParentElement(element, &parent) != HLDOM_OK || parent == nullptr ||
      HTMLayoutSelectParentW(parent, selector, 0, &found) != HLDOM_OK) {
    return nullptr;
  }
  return found;
}

std::optional<std::u16string> BannerCategory(HELEMENT element) {
  HELEMENT frame = Enclosing(element, u"frame");
  // Only the nearest frame counts. An ipm_url of "offer" on an element above it gives
  // "banner/offer/"; without one the category stays "banner/".
  if (frame == nullptr || !Matches(frame, u".ipm_frame")) {
    return std::nullopt;
  }
  std::u16string category = u"banner/";
  if (HELEMENT holder = Enclosing(frame, u"[ipm_url]")) {
    LPCWSTR url = nullptr;
    HTMLayoutGetAttributeByName(holder, "ipm_url", &url);
    if (url != nullptr) {
      category += std::u16string(url, crt::WideLength(url)) + u"/";
    }
  }
  return category;
}

std::u16string MainWindowCategory(const CommandTrackingFacts& facts) {
  if (facts.element == nullptr) {
    return {};
  }
  // This selector fits what lies inside the taskbar, not the taskbar itself. It is asked before
  // .tile, so a tile in there counts as menu.
  if (Matches(facts.element, u"#taskbar *")) {
    return u"menu";
  }
  if (Matches(facts.element, u".tile")) {
    return u"tile";
  }
  return u"page/" + std::u16string(facts.mainContentsPage.value_or(std::u16string_view()));
}

std::u16string WindowCategory(const CommandTrackingFacts& facts) {
  const std::u16string_view page = facts.window != nullptr && facts.pageUrl.size() > kPageNameOffset
                                       ? facts.pageUrl.substr(kPageNameOffset)
                                       : std::u16string_view();
  // DIALOG wins when a name holds both words, and the match is case-sensitive: "POPUP_NEWS"
  // becomes "popup/POPUP_NEWS".
  const bool popup =
      page.find(u"DIALOG") == std::u16string_view::npos && page.find(u"POPUP") != std::u16string_view::npos;
  return (popup ? u"popup/" : u"dialog/") + std::u16string(page);
}

std::u16string CategoryOf(const CommandTrackingFacts& facts) {
  if (facts.element != nullptr) {
    if (std::optional<std::u16string> banner = BannerCategory(facts.element)) {
      return *banner;
    }
  }
  if (facts.mainWindow != nullptr && facts.window == facts.mainWindow) {
    return MainWindowCategory(facts);
  }
  return WindowCategory(facts);
}

}  // namespace

void SetUiTrackingSink(UiTrackingSink* sink) { g_sink.store(sink); }
UiTrackingSink* CurrentUiTrackingSink() { return g_sink.load(); }

std::optional<UiTrackingEvent> MakeCommandTrackingEvent(const CommandTrackingFacts& facts) {
  if (IsCommandSequence(facts.commandText)) {
    return std::nullopt;
  }
  UiTrackingEvent event;
  event.kind = 1;
  event.category = CategoryOf(facts);
  event.action = std::u16string(facts.commandText.substr(0, kTrackedActionLength));
  event.label = std::u16string(facts.verb);
  return event;
}

}  // namespace htmlui
