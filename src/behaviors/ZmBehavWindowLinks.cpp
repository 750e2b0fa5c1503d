/*
 * Looks the HTML window up anew from the element whenever it is needed and keeps no pointer to it;
 * where no window is found, subscribing reports false and unsubscribing does nothing.
 */
#include "behaviors/ZmBehavWindowLinks.h"

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"

ZmHtm_Base* GetHtmWindowOfElement(HELEMENT element) { return ZmHtm_Base::FromHwnd(GetElementRootHwndOf(element)); }

namespace behaviors {
namespace {

bool HasId(HELEMENT element) { return htmlayout::dom::element(element).get_attribute("id") != nullptr; }

}  // namespace

bool SubscribeInHtmlWindow(AppEvent event, HELEMENT element) {
  if (!HasId(element)) {
    return false;
  }
  ZmHtm_Base* window = GetHtmWindowOfElement(element);
  if (window == nullptr) {
    return false;
  }
  window->Subscribe(event, element);
  return true;
}

void UnsubscribeInHtmlWindow(HELEMENT element) {
  // The same test as in SubscribeInHtmlWindow, so the id must still be present at this call for
  // the window to drop the element.
  if (!HasId(element)) {
    return;
  }
  if (ZmHtm_Base* window = GetHtmWindowOfElement(element)) {
    window->Unsubscribe(element);
  }
}

void TrackElementCommand(std::u16string_view name, HELEMENT target, HELEMENT element) {
  ZmHtm_Command(name, target, nullptr).Track(GetHtmWindowOfElement(element));
}

}  // namespace behaviors
