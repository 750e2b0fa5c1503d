/*
 * Creates the Flash child window for a page element at a starting size of 1 by 1 and, when
 * creation fails, turns the element into a text notice instead.
 */
#include "htmlui/windows/FlashForElement.h"

#include <memory>
#include <string>

#include "app/flash/CShockwaveFlash.h"
#include "crt/Utf.h"
#include "htmlui/ZmApp.h"
#include "htmlui/windows/ChildControlIds.h"

namespace {

// What the engine takes for "make no control for this element".
const HWND kDiscardControl = reinterpret_cast<HWND>(1);

void ShowNotInstalled(htmlayout::dom::element& element, NMHL_CREATE_CONTROL& record) {
  std::u16string notice;
  ZmApp* app = GetZmApp();
  if (app != nullptr && app->CallOptionalHandler2(u"flash_not_installed", notice)) {
    element.set_html(crt::Utf16ToUtf8(notice));
  }
  element.remove_attribute("type");
  // The engine reads the answer from this field; the null that CreateFlashForElement then returns
  // makes OnCreateControl leave the field as set here.
  record.outControlHwnd = kDiscardControl;
}

}  // namespace

CWnd* CreateFlashForElement(HWND parent, htmlayout::dom::element& element, NMHL_CREATE_CONTROL& record) {
  auto player = std::make_unique<CShockwaveFlash>();
  if (!player->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), CWnd::FromHandle(parent),
                      htmlui::NextChildControlId())) {
    ShowNotInstalled(element, record);
    return nullptr;
  }
  return player.release();
}
