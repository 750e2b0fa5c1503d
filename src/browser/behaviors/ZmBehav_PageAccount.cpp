/*
 * Fills in the account browser element's address when the behaviour is attached, then has the host
 * import the login cookies. The address comes from the first page parameter of the window holding
 * the element, or from the host when there is none.
 */
#include "browser/behaviors/ZmBehav_PageAccount.h"

#include <string_view>

#include "browser/behaviors/AccountPageHost.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace {

constexpr std::u16string_view kHttps = u"https://";

}  // namespace

std::u16string AccountPageAddress(const std::u16string& pageParameter) {
  if (pageParameter.starts_with(kHttps)) {
    return pageParameter;
  }
  return std::u16string(kHttps) + pageParameter;
}

ZmBehav_PageAccount::ZmBehav_PageAccount(AccountPageHost& host)
    : ZmBehav("ZmBehav_PageAccount", HANDLE_BEHAVIOR_EVENT), host_(host) {}

void ZmBehav_PageAccount::attached(HELEMENT element) {
  htmlayout::dom::element browser = FindDescendantById(element, kAccountBrowserElement);
  if (browser.is_valid()) {
    browser.set_attribute("url", AddressFor(element).c_str());
  }
  // Runs even when the page has no account browser element.
  host_.ImportLoginCookiesFromFiles();
}

std::u16string ZmBehav_PageAccount::AddressFor(HELEMENT element) const {
  const ZmHtm_Base* window = ZmHtm_Base::FromHwnd(GetElementRootHwndOf(element));
  if (window != nullptr && !window->InitPageParam1().empty()) {
    return AccountPageAddress(window->InitPageParam1());
  }
  return host_.MyDevicesUrl();
}
