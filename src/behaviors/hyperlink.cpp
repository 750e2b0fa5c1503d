/*
 * Turns clicks, the Enter and Space keys and the DO_CLICK method into following a link. The event
 * handlers all end in FollowLink, which tries the destinations in a fixed order: an anchor in the
 * page, the element named by the target attribute, a command message to the window, and last the
 * system browser. The first two end the work when they succeed, while the message does not keep
 * the browser step from running. Whatever goes to the browser passes IsBrowserSafeUrl first.
 */
#include "behaviors/hyperlink.h"

#include <algorithm>
#include <string>

#include "crt/CaseFold.h"
#include "hlengine/DomElement.h"
#include "hlengine/Selector.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

constexpr UINT kEnterKey = 13;
constexpr UINT kSpaceKey = 32;
constexpr std::u16string_view kDefaultBrowser = u"default_browser";

// The in-page anchor the fragment names, by id or by name; none when nothing has it.
htmlayout::dom::element FindAnchor(const htmlayout::dom::element& root, std::u16string_view name) {
  // The name comes from the link, so it is quoted to keep characters with a meaning in selectors
  // from changing the query.
  const std::u16string quoted = hlengine::QuoteSelectorValue(name);
  const std::u16string selector = u"[id=" + quoted + u"],[name=" + quoted + u"]";
  return root.find_first(selector.c_str());
}

// True when the link ends at its anchor: "#" alone, or a fragment some element answers to.
bool ScrollToAnchor(const htmlayout::dom::element& root, std::u16string_view href) {
  if (href.size() < 1 || href.front() != u'#') {
    return false;
  }
  // A lone # counts as handled without any scrolling, which keeps FollowLink from trying the other
  // destinations.
  if (href.size() == 1) {
    return true;
  }
  htmlayout::dom::element anchor = FindAnchor(root, href.substr(1));
  if (!anchor.is_valid()) {
    // An unknown fragment is not an error: FollowLink carries on with the link's target and
    // command.
    return false;
  }
  HTMLayoutScrollToView(anchor, SCROLL_TO_TOP);
  return true;
}

// Resolves href against the link's document. HTMLayoutCombineURL rewrites the buffer in place, so
// it is allocated at full size up front, and the result is then cut at its first null. An href
// longer than the buffer loses its end.
std::u16string AbsoluteUrl(HELEMENT link, std::u16string_view href) {
  std::u16string buffer(kCommandRecordTextUnits, u'\0');
  // At most size - 1 units are copied, so the last one stays null and the text is terminated for
  // the call below.
  buffer.replace(0, std::min(href.size(), buffer.size() - 1), href.substr(0, buffer.size() - 1));
  HTMLayoutCombineURL(link, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(std::u16string_view(buffer.c_str()).size());
  return buffer;
}

void OpenInBrowser(const char16_t* url) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // A URL with another scheme is dropped without a message. The cursor goes back to the arrow
  // either way.
  if (ZmApp* application = GetZmApp(); application != nullptr && IsBrowserSafeUrl(url)) {
    application->OpenUrl(url);
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace

bool IsBrowserSafeUrl(std::u16string_view url) {
  const std::u16string lower = crt::AsciiToLower(url);
  for (const std::u16string_view scheme : {u"http://", u"https://", u"mailto:"}) {
    if (lower.size() > scheme.size() && lower.starts_with(scheme)) {
      return true;
    }
  }
  return false;
}

namespace htmlayout {

hyperlink::hyperlink()
    : behavior(HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_METHOD_CALL, "hyperlink"),
      htmlui::GlobalBehavior("hyperlink") {}

BOOL hyperlink::on_mouse(HELEMENT element, HELEMENT, UINT event, POINT, UINT buttons, UINT) {
  dom::element link(element);
  switch (event) {
    case MOUSE_DOWN:
      // Other buttons, and combinations with the main one, do not start a click.
      if (buttons != MAIN_MOUSE_BUTTON) {
        return FALSE;
      }
      link.set_state(STATE_CURRENT);
      return TRUE;
    case MOUSE_UP:
      // STATE_CURRENT marks a press that began on this link, so a release without such a press is
      // ignored.
      if (!link.get_state(STATE_CURRENT)) {
        return FALSE;
      }
      // Cleared before the link is followed, so the same press cannot trigger it twice.
      link.set_state(0, STATE_CURRENT);
      FollowLink(element);
      return TRUE;
    case MOUSE_ENTER:
    case MOUSE_LEAVE:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL hyperlink::on_key(HELEMENT element, HELEMENT, UINT event, UINT code, UINT) {
  // Acts on the key's release, so holding the key down does not follow the link repeatedly.
  if (event != KEY_UP || (code != kSpaceKey && code != kEnterKey)) {
    return FALSE;
  }
  FollowLink(element);
  return TRUE;
}

BOOL hyperlink::on_focus(HELEMENT, HELEMENT, UINT) { return TRUE; }

BOOL hyperlink::on_method_call(HELEMENT element, UINT methodId, METHOD_PARAMS*) {
  if (methodId != DO_CLICK) {
    return FALSE;
  }
  dom::element(element).set_state(STATE_FOCUS);
  FollowLink(element);
  return TRUE;
}

void hyperlink::FollowLink(HELEMENT element) {
  const dom::element link(element);
  // Zeroed, so command and target stay empty texts when the link has no such attribute.
  ZmBehavCommandRecord record{};
  record.window = link.get_element_hwnd(false);
  record.controlId = GetDlgCtrlID(record.window);
  record.code = kCommandCodeHyperlink;
  record.data = 3;
  record.element = element;
  const dom::element root = link.root();
  const char16_t* href = link.get_attribute("href");
  if (href != nullptr && ScrollToAnchor(root, href)) {
    return;
  }
  std::u16string absolute;
  if (href != nullptr) {
    absolute = AbsoluteUrl(element, href);
    htmlui::SetRecordText(record.command, absolute);
  }
  if (const char16_t* target = link.get_attribute("target")) {
    // Gets a null URL when there is no href. OpenTarget then answers false, and the link can still
    // send its command.
    if (OpenTarget(root, href != nullptr ? absolute.c_str() : nullptr, target)) {
      return;
    }
    htmlui::SetRecordText(record.target, target);
  }
  if (link.get_attribute("zm_command") != nullptr) {
    // SendMessageW returns after the window has handled the message, so the record may live on
    // this stack. The receiver must not keep the pointer.
    SendMessageW(record.window, WM_ZM_BEHAVIOR_COMMAND, kCommandCodeHyperlink, reinterpret_cast<LPARAM>(&record));
  }
  // Takes href as written and not the combined URL, so a relative link fails the scheme check and
  // opens nothing here.
  OpenTarget(root, href, kDefaultBrowser);
}

bool hyperlink::OpenTarget(HELEMENT root, const char16_t* url, std::u16string_view target) {
  if (url == nullptr) {
    return false;
  }
  if (target == kDefaultBrowser) {
    // The answer is true whatever the scheme check decides, so FollowLink treats the link as
    // handled and sends no command.
    OpenInBrowser(url);
    return true;
  }
  const std::u16string selector = u"[id=" + hlengine::QuoteSelectorValue(target) + u"]";
  dom::element frame = dom::element(root).find_first(selector.c_str());
  if (!frame.is_valid()) {
    return false;
  }
  frame.request_data(url, HLRT_DATA_HTML, nullptr);
  return true;
}

}  // namespace htmlayout
