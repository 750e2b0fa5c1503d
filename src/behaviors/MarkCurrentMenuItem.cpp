#include "behaviors/MarkCurrentMenuItem.h"

#include <string>

#include "hlengine/DomElement.h"
#include "hlengine/Selector.h"
#include "htmlui/elements/ElementHelpers.h"

namespace {

using htmlayout::dom::element;

// An item the window has made unavailable (force_hidden) is not on show, so the mark goes to the next item of the
// page: the tools' entry of the clean-up page when the clean-up service's own item is hidden.
element FindPageItem(const element& menu, std::u16string_view pageName) {
  const std::u16string command = hlengine::QuoteSelectorValue(u"load_page:" + std::u16string(pageName));
  const std::u16string selector = u".item[zm_command=" + command + u"],li.item[cmd=" + command + u"]";
  for (const element& item : menu.find_all(selector.c_str())) {
    if (!item.find_nearest_parent(u"[force_hidden]").is_valid()) {
      return item;
    }
  }
  return element();
}

// A sub-menu entry's parent item is named by the "parentMenuItem" of the ".content" it sits in.
void MarkParentItemOf(const element& menu, const element& item) {
  const element content = item.parent().is_valid() ? item.parent().find_nearest_parent(".content") : element();
  const char16_t* parentId = content.is_valid() ? content.get_attribute("parentMenuItem") : nullptr;
  if (parentId == nullptr) {
    return;
  }
  element parentItem = FindDescendantById(menu, parentId);
  if (parentItem.is_valid()) {
    parentItem.set_attribute("cur", u"");
  }
}

}  // namespace

void MarkCurrentMenuItem(HELEMENT menuHandle, std::u16string_view pageName) {
  if (menuHandle == nullptr || pageName.empty()) {
    return;
  }
  const element menu(menuHandle);
  // Sub-menu entries too: the page they named is no longer on show.
  for (element marked : menu.find_all(".item[cur]")) {
    marked.remove_attribute("cur");
  }
  element item = FindPageItem(menu, pageName);
  if (!item.is_valid()) {
    return;
  }
  if (item.get_attribute("hidden") != nullptr) {
    element parent = item.parent();
    if (parent.is_valid()) {
      parent.set_attribute("cur", u"");
    }
    return;
  }
  item.set_attribute("cur", u"");
  if (item.test(".sub_menu .item") || item.test(".item[hidden]")) {
    MarkParentItemOf(menu, item);
  }
}
