/*
 * Turns the text of an input box into the newest row of a pattern table and hands a row's pattern
 * to the tray window's browser. The Enter key, the plain "add" command and the HTML command with
 * "add" as its third token all end in AddFromInput; keys and commands not taken here go on to the
 * base list. The new row is a copy of the table's template row, so a table without one gets no
 * entry.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListSandmoor.h"

#include <string>
#include <vector>

#include "hlengine/Value.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

constexpr const char16_t* kInputSelector = u".input_box .edit_cur_item";
constexpr const char16_t* kButtonSelector = u".input_box .zm_button";

std::u16string InputText(const element& input) { return htmlui::ValueText(input.get_value().raw()); }

}  // namespace

ZmBehav_PropertyListSandmoor::ZmBehav_PropertyListSandmoor(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListSandmoor", kListEvents) {}

void ZmBehav_PropertyListSandmoor::NormalizeUrlPattern(std::u16string& text) {
  if (!text.ends_with(u'*') && !text.ends_with(u'?')) {
    text += u'*';
  }
}

void ZmBehav_PropertyListSandmoor::AddFromInput(HELEMENT input, HELEMENT) {
  element table = GetTable(input);
  element box(input);
  std::u16string text = box.is_valid() ? InputText(box) : std::u16string();
  if (!table.is_valid() || text.empty()) {
    return;
  }
  box.set_value(json::value(std::u16string_view(u"")));
  NormalizeUrlPattern(text);
  const element templateRow = table.find_first(u"tr[template]");
  if (!templateRow.is_valid()) {
    return;
  }
  element row = templateRow.clone();
  // The copy carries the template's markers. Left on, they would keep the row hidden, count it as
  // empty and let it match the template lookup above.
  for (const char* attribute : {"template", "hidden", "empty"}) {
    row.remove_attribute(attribute);
  }
  // New entries come first: right after the template, where the list's text begins whether or not a heading row
  // stands above the template. A fixed index put them above the template of a table with a heading, out of the text.
  table.insert(row, templateRow.index() + 1);
  if (element pattern = row.find_first(u"div.edit_cur_item"); pattern.is_valid()) {
    pattern.set_text(text.c_str());
  }
  // The cell has an "empty" mark of its own, apart from the row's.
  if (element cell = row.find_first(u"td"); cell.is_valid()) {
    cell.remove_attribute("empty");
  }
  table.update(true);
  NotifyListChanged(input, input);
  box.set_state(STATE_FOCUS);
}

BOOL ZmBehav_PropertyListSandmoor::handle_key(HELEMENT he, KEY_PARAMS& params) {
  // Taken on the way down, before the input box or a row editor sees it.
  if ((params.cmd & ~SINKING) == KEY_DOWN && params.key_code == static_cast<UINT>(VK_RETURN)) {
    const element list(he);
    AddFromInput(list.find_first(kInputSelector), list.find_first(kButtonSelector));
    // TRUE even if nothing was added, so Enter goes no further when the input box is empty.
    return TRUE;
  }
  return ZmBehav_PropertyList::handle_key(he, params);
}

bool ZmBehav_PropertyListSandmoor::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT target) {
  if (name == u"add") {
    AddFromInput(he, target);
    return true;
  }
  return ZmBehav_PropertyList::OnCommand(name, he, target);
}

bool ZmBehav_PropertyListSandmoor::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  const element source(command.SourceElement());
  if (tokens.size() >= 3 && tokens[2] == u"add") {
    // The page must place the input directly before its button. An invalid source gives an invalid
    // element, which AddFromInput treats like an empty input.
    AddFromInput(source.is_valid() ? source.prev_sibling() : element(), source);
    return true;
  }
  if (tokens.size() >= 3 && tokens[2] == u"open_sandmoor") {
    OpenInSandmoor(source);
    return true;
  }
  return ZmBehav_PropertyList::OnHtmCommand(command);
}

void ZmBehav_PropertyListSandmoor::OpenInSandmoor(HELEMENT commandElement) {
  const element source(commandElement);
  // The pattern is looked up from two levels above the clicked element, so the markup must keep
  // that depth.
  const element grandparent = source.is_valid() ? source.parent().parent() : element();
  const element pattern = grandparent.is_valid() ? grandparent.find_first(u".edit_cur_item") : element();
  if (!pattern.is_valid()) {
    return;
  }
  std::u16string address = GetCellValue(pattern);
  if (!address.empty()) {
    // Every pattern ends with its wildcard, which is no part of the address.
    address.pop_back();
  }
  const HWND tray = FindWindowW(kTrayWindowClass, nullptr);
  if (tray != nullptr) {
    // Sending, unlike posting, waits until the window has handled the message, so the local string
    // outlives its use.
    SendMessageW(tray, WM_ZM_SANDMOOR_BROWSER, reinterpret_cast<WPARAM>(address.c_str()), 0);
  }
}
