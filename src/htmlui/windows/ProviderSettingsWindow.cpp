/*
 * Tells which settings window an element sits in by going from the element to its root window
 * handle, from there to the HTML window object, and comparing that object's context.
 */
#include "htmlui/windows/ProviderSettingsWindow.h"

#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace {

constexpr std::u16string_view kProviderSettings = u"settings_provider";

const ZmHtm_Base* HostOf(HELEMENT element) { return ZmHtm_Base::FromHwnd(GetElementRootHwndOf(element)); }

bool IsProviderSettings(const ZmHtm_Base* window) {
  return window != nullptr && window->ContextType() == kProviderSettings;
}

}  // namespace

bool IsProviderSettingsWindow(HELEMENT element) { return IsProviderSettings(HostOf(element)); }

bool IsProviderWindowFor(HELEMENT element, std::u16string_view provider) {
  const ZmHtm_Base* window = HostOf(element);
  // IsProviderSettings has already ruled out null here.
  return IsProviderSettings(window) && window->ContextId() == provider;
}
