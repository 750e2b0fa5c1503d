/*
 * Carries a value to and from a named argument of the HTML window around the element. Only the
 * window handle is kept; Save and Load each look up the window's object from it.
 */
#include "settings/adapters/ZmCfg_TheWindow.h"

#include <optional>

#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "settings/adapters/AdapterValues.h"

ZmCfg_TheWindow::ZmCfg_TheWindow(HELEMENT element) : ZmCfg_Item(element), window_(GetElementRootHwndOf(element)) {}

void ZmCfg_TheWindow::Copy(const ZmCfg_Item* other) {
  ZmCfg_Item::Copy(other);
  if (const auto* window = dynamic_cast<const ZmCfg_TheWindow*>(other)) {
    window_ = window->window_;
  }
}

std::u16string ZmCfg_TheWindow::GetKey() const { return u"RW_CFG_ITEM_THE_WINDOW"; }

DWORD ZmCfg_TheWindow::Save() {
  if (ZmHtm_Base* html = window_ != nullptr ? ZmHtm_Base::FromHwnd(window_) : nullptr) {
    html->SetArg(Path(), settings::ValueAsText(Value()));
  }
  return 0;
}

DWORD ZmCfg_TheWindow::Load() {
  if (ZmHtm_Base* html = window_ != nullptr ? ZmHtm_Base::FromHwnd(window_) : nullptr) {
    const std::optional<std::u16string> argument = html->GetArg(Path());
    // An argument that was never set loads as the empty text, while a missing window leaves the
    // value untouched.
    SetValue(json::value(std::u16string_view(argument.value_or(u""))));
  }
  return 0;
}
