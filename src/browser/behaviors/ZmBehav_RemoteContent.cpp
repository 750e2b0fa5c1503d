/*
 * Loads remote pages into place-holder elements and tracks whether they arrived. Attaching
 * subscribes the element and arms its time-out; a notification checks the settings and either
 * removes the shown content or passes through the address comparison into a new load. The
 * document-loaded event later sizes the element, sets the downloaded mark and re-evaluates the
 * state. The mark is what ties the steps together: a new address removes it, sizing sets it, and
 * the state turns "online" only while it is there together with a body.
 */
#include "browser/behaviors/ZmBehav_RemoteContent.h"

#include <algorithm>
#include <optional>

#include "app/base/conditions/ChromiumElements.h"
#include "app/base/runtime/ProductState.h"
#include "browser/CefWindowOwner.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "mfc/CWnd.h"
#include "remotecontent/requests/IpmRequestUrl.h"

namespace {

using Element = htmlayout::dom::element;

// In this edition OnChannelNotify removes the content whatever the settings say.
constexpr int32_t kWorkplaceEdition = 14;
// Only the presence of this attribute counts; its value is empty. MarkDownloaded sets it and
// SetContentUrl removes it.
constexpr char kDownloadedMark[] = "remot_content_downloaded";
constexpr char16_t kWidgetSelector[] = u".chromium_widget";
constexpr char16_t kFrameSelector[] = u"frame";

// The empty check is needed because all_of holds for an empty range. "203" passes; "12a" and "
// +14" do not, although a leading number can be read from both.
bool IsDigitsOnly(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Keeps an absent attribute (no value) apart from one that is present but empty.
std::optional<std::u16string> Attribute(const Element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  return value != nullptr ? std::optional<std::u16string>(value) : std::nullopt;
}

std::u16string AttributeOrEmpty(const Element& element, const char* name) {
  return Attribute(element, name).value_or(std::u16string());
}

// An element without children gives an invalid Element, which callers test with is_valid.
Element FirstChild(const Element& element) { return element.children_count() > 0 ? element.child(0) : Element(); }

// The first child's document body, which frame content brings along.
Element BodyUnderFirstChild(const Element& element) {
  const Element first = FirstChild(element);
  return first.is_valid() ? first.find_first(u"body") : Element();
}

std::u16string Pixels(int32_t value) { return crt::FormatW(u"%dpx", value); }

// Must run before UpdateOnlineState, which looks for the mark to call the element online.
void MarkDownloaded(Element& page) {
  page.set_style_attribute("visibility", u"visible");
  page.set_attribute(kDownloadedMark, u"");
}

}  // namespace

ZmBehav_RemoteContent::ZmBehav_RemoteContent(ZmAppContext& context)
    : ZmBehav_RemoteContent(context, "ZmBehav_RemoteContent", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT) {}

ZmBehav_RemoteContent::ZmBehav_RemoteContent(ZmAppContext& context, const char* name, UINT subscription)
    : ZmBehav(name, subscription), context_(context) {}

// The address goes into the quoted attribute unescaped, so it must hold no quotation mark;
// attached passes digits only.
std::string ZmBehav_RemoteContent::WidgetMarkup(std::u16string_view ipmUrl, UINT uid) {
  return "<widget .chromium_widget type=\"Chromium\" style=\"width:100%; height:100%;\" url=\"" +
         crt::Utf16ToUtf8(ipmUrl) + "\" #chromium_id_" + std::to_string(uid) + "\"/>";
}

void ZmBehav_RemoteContent::attached(HELEMENT element) {
  for (const AppEvent group :
       {AppEvent::kStatusChanged, AppEvent::kProtectionChanged, AppEvent::kRemoteContentChanged}) {
    SubscribeToNotification(group, element);
  }
  Element page(element);
  // The time-out runs from here although nothing is loaded yet, so an element that gets no
  // notification turns offline too.
  ArmTimeout(element);
  page.set_attribute("online_state", u"downloading");
  const std::optional<std::u16string> ipmUrl = Attribute(page, "ipm_url");
  // The digits test comes first because the leading number alone would let "12a" pass as 12. The
  // markup replaces the element's children, and the widget's url is just the number until the
  // first load puts the request address there.
  if (ipmUrl && IsDigitsOnly(*ipmUrl) && IsChromiumElement(crt::LeadingInt32(*ipmUrl))) {
    page.set_html(WidgetMarkup(*ipmUrl, page.get_element_uid()));
  }
}

// The subscriptions end here too, so the base's own detach has nothing left to do.
void ZmBehav_RemoteContent::detached(HELEMENT element) {
  // A period of zero stops the timer, so no time-out reaches the element after it is detached.
  Element(element).set_timer(0, kContentTimer);
  if (IsSubscribed()) {
    UnsubscribeFromNotification(element);
  }
}

// A one-shot time-out: answering false stops the timer.
BOOL ZmBehav_RemoteContent::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId != kContentTimer) {
    return ZmBehav::handle_timer(element, params);
  }
  // The state is worked out afresh rather than set to offline, so a time-out that finds marked
  // content gives "online".
  UpdateOnlineState(element);
  return FALSE;
}

BOOL ZmBehav_RemoteContent::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  const Element page(element);
  // The sinking phase passes through the ancestors on the way to the target, which is how this
  // element hears of a document loaded inside it. An element without children has nothing to size.
  if (event.cmd != (kDocumentLoadedEvent | SINKING) || page.children_count() == 0) {
    return ZmBehav::handle_event(element, event);
  }
  if (page.find_first(kWidgetSelector).is_valid()) {
    // For a widget, the event's reason is the address of the size record; a zero reason becomes a
    // null pointer, which SizeFromWidget accepts.
    SizeFromWidget(element, reinterpret_cast<const CefWindowParams*>(event.reason));
  } else {
    SizeFromBody(element);
  }
  return TRUE;
}

bool ZmBehav_RemoteContent::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  // The state is set before the load is tried. If the address is unchanged nothing is requested,
  // and "downloading" lasts until a ready event or the time-out re-evaluates it.
  if (name == u"refresh") {
    ArmTimeout(element);
    Element(element).set_attribute("online_state", u"downloading");
    OnChannelNotify(element, AppEvent::kRemoteContentChanged);
  }
  return false;
}

// Content that may not be shown goes; the attributes stay, and a pending time-out marks the element offline.
void ZmBehav_RemoteContent::OnChannelNotify(HELEMENT element, AppEvent) {
  if (context_.Product().GetEditionType() != kWorkplaceEdition && ShouldShowRemoteContent(element)) {
    LoadRemoteContent(element);
    return;
  }
  const Element page(element);
  for (const char16_t* selector : {kFrameSelector, kWidgetSelector}) {
    // Only the first match of each selector is removed; other children, such as an offline face,
    // stay.
    if (Element shown = page.find_first(selector); shown.is_valid()) {
      shown.destroy();
    }
  }
}

// The settings are read each time, so a change shows at the next notification.
bool ZmBehav_RemoteContent::ShouldShowRemoteContent(HELEMENT element) const {
  const Element page(element);
  // Without a readable value this setting counts as 0 and nothing is shown, while the two below
  // count as 1 and forbid nothing. Those two concern only elements that carry the matching
  // attribute: with recommendations off, an element without "recommendation" still loads.
  if (ReadSetting(settings_keys::kAppearanceRemoteContent, 0) == 0) {
    return false;
  }
  if (ReadSetting(settings_keys::kShowRecommendationFeatures, 1) == 0 &&
      page.get_attribute("recommendation") != nullptr) {
    return false;
  }
  return ReadSetting(settings_keys::kUseSocialNetworkingFeatures, 1) != 0 ||
         page.get_attribute("bSocialNetworking") == nullptr;
}

int32_t ZmBehav_RemoteContent::ReadSetting(const char16_t* url, int32_t fallback) const {
  IZemroCore* core = context_.Core();
  int32_t value = fallback;
  // On a failed read the fallback is returned, not value, which the call may have changed.
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    return fallback;
  }
  return value;
}

void ZmBehav_RemoteContent::LoadRemoteContent(HELEMENT element) {
  const std::optional<std::u16string> ipmUrl = Attribute(Element(element), "ipm_url");
  if (!ipmUrl) {
    return;
  }
  // Reads the number up to the first other character: "12a" loads 12, "x" gives 0, and "-3" is
  // refused below.
  const int32_t number = crt::LeadingInt32(*ipmUrl);
  std::u16string url;
  if (number < 0 || BuildIpmRequestUrl(url, number) != 0) {
    return;
  }
  const std::u16string current = GetContentUrl(element);
  // Element 155 keeps the address it shows even when the request address has changed since.
  if (number == kLoadedOnceElement && !current.empty()) {
    return;
  }
  // An equal address is not requested again, so repeated notifications neither reload the content
  // nor restart the time-out.
  if (url != current) {
    SetContentUrl(element, url);
  }
}

// Looks for the widget before the frame, as SetContentUrl does; the two must agree, or the
// comparison would be made with the wrong address. With neither, the result is empty.
std::u16string ZmBehav_RemoteContent::GetContentUrl(HELEMENT element) {
  const Element page(element);
  if (const Element widget = page.find_first(kWidgetSelector); widget.is_valid()) {
    return AttributeOrEmpty(widget, "url");
  }
  if (const Element frame = page.find_first(kFrameSelector); frame.is_valid()) {
    return AttributeOrEmpty(frame, "src");
  }
  return {};
}

// A widget whose window is not there yet keeps the address for when it is made.
void ZmBehav_RemoteContent::SetContentUrl(HELEMENT element, const std::u16string& url) {
  Element page(element);
  if (Element widget = page.find_first(kWidgetSelector); widget.is_valid()) {
    widget.set_attribute("url", url.c_str());
    // The cast gives null when the widget has no window object or one of another kind; then only
    // the attribute is updated.
    if (auto* owner = dynamic_cast<CefWindowOwner*>(static_cast<CWnd*>(GetElementObject(widget)))) {
      owner->Navigate(url);
    }
  } else if (Element frame = page.find_first(kFrameSelector); frame.is_valid()) {
    frame.request_data(url.c_str(), HLRT_DATA_HTML, nullptr);
    // GetContentUrl reads this attribute at the next notification; without it the same address
    // would be requested again.
    frame.set_attribute("src", url.c_str());
  }
  // The old content may still be in place with its body, so the mark must go for the time-out to
  // report offline if the new content does not come. "online_state" itself is left until then.
  page.remove_attribute(kDownloadedMark);
  ArmTimeout(element);
}

// The ready message of a load carries no size; the one a page sends when it reports its own does. An event
// without a record sizes as a load's.
void ZmBehav_RemoteContent::SizeFromWidget(HELEMENT element, const CefWindowParams* params) {
  Element page(element);
  Element widget = page.find_first(kWidgetSelector);
  if (widget.get_attribute("calc_size_from_content") != nullptr) {
    widget.set_style_attribute("height", Pixels(params != nullptr ? params->contentHeight : 0).c_str());
    widget.set_style_attribute("width", Pixels(params != nullptr ? params->contentWidth : 0).c_str());
  } else {
    widget.set_style_attribute("height", u"100%");
    widget.set_style_attribute("width", u"100%");
  }
  MarkDownloaded(page);
  UpdateOnlineState(element);
}

void ZmBehav_RemoteContent::SizeFromBody(HELEMENT element) {
  Element page(element);
  const Element first = FirstChild(page);
  const Element body = BodyUnderFirstChild(page);
  if (!body.is_valid()) {
    return;
  }
  // Only the width of the box is used: edges at 10 and 310 lay the body out 300 wide, and an
  // intrinsic height of 120 then gives "120px".
  RECT box{};
  HTMLayoutGetElementLocation(first, &box, ROOT_RELATIVE | CONTENT_BOX);
  INT height = 0;
  HTMLayoutGetElementIntrinsicHeight(body, box.right - box.left, &height);
  page.set_style_attribute("height", Pixels(height).c_str());
  MarkDownloaded(page);
  UpdateOnlineState(element);
}

void ZmBehav_RemoteContent::UpdateOnlineState(HELEMENT element) {
  Element page(element);
  // A body alone could belong to the previous address, and a mark alone says nothing of a body, so
  // both are required. Going online also stops the pending time-out.
  if (BodyUnderFirstChild(page).is_valid() && page.get_attribute(kDownloadedMark) != nullptr) {
    page.remove_attribute("offline");
    page.set_attribute("online_state", u"online");
    page.set_timer(0, kContentTimer);
  } else {
    page.set_attribute("offline", u"");
    page.set_attribute("online_state", u"offline");
  }
}

// Arming again under the same timer id restarts the full period for this element.
void ZmBehav_RemoteContent::ArmTimeout(HELEMENT element) {
  Element(element).set_timer(kContentTimeoutMilliseconds, kContentTimer);
}
