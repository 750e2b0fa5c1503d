// The application rules list's commands that change the rule set's structure: new applications and groups,
// moving and deleting applications, deleting and renaming groups. The tree and its two group menus change in
// place; every change the firewall takes is saved at once, and a change it refuses never shows on the page.

#include <optional>
#include <string>

#include "crt/Format.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/rules/AppRuleDetails.h"
#include "firewall/ui/rules/AppRuleRows.h"
#include "firewall/ui/rules/ZmBehav_FW_ListApp.h"
#include "hlengine/Selector.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "win32/VirtualKeys.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kNewGroupName = 305;
constexpr UINT kApplicationKnown = 473;
constexpr DWORD kAlreadyExists = 183;
constexpr eFW_SimpleRule kNewApplicationRule = static_cast<eFW_SimpleRule>(4);
constexpr eFW_CatchAllRule kNewApplicationAnswer = static_cast<eFW_CatchAllRule>(2);
constexpr DWORD kApplicationFileFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
// The child combinators keep the two levels apart. A group's row sits directly under #tree_list,
// while an application's row sits inside a group's .expandable, so a test against one selector
// rejects rows of the other kind.
constexpr char16_t kGroupRow[] = u"#tree_list > .branch";
constexpr char16_t kApplicationRow[] = u"#tree_list > .branch > .expandable > .branch";

// A row's id as a GUID; nothing for a row without one or one that names no GUID (the system processes).
std::optional<GUID> GuidOfRow(const element& row) {
  // An invalid element counts as a row without an id, so callers can pass the result of a failed
  // lookup straight in and test only the returned optional.
  const char16_t* id = row.is_valid() ? row.get_attribute("id") : nullptr;
  GUID guid;
  if (id == nullptr || GuidFromString(id, &guid) != STATUS_SUCCESS) {
    return std::nullopt;
  }
  return guid;
}

// The items of one group in both menus; the row id is outside text as far as the selector goes.
void ForGroupMenuItems(const element& list, const std::u16string& rowId, void (*act)(element&, const std::u16string&),
                       const std::u16string& text) {
  for (const char16_t* menuId : {u"move_submenu", u"new_app_popup"}) {
    const element menu = GetElementByIdInSameWindow(list, menuId);
    if (!menu.is_valid()) {
      continue;
    }
    for (element item : menu.find_all((u"li[guid=" + hlengine::QuoteSelectorValue(rowId) + u"]").c_str())) {
      act(item, text);
    }
  }
}

void SetItemText(element& item, const std::u16string& text) { item.set_text(text.c_str(), text.size()); }
// Ignores the text; the parameter is there only so that the function fits the act pointer of
// ForGroupMenuItems.
void DestroyItem(element& item, const std::u16string&) { item.destroy(); }

}  // namespace

// The result says whether the name is one of these commands, not whether it succeeded: a known
// command that finds nothing to work on still returns true.
bool ZmBehav_FW_ListApp::HandleStructureCommand(std::u16string_view name, const element& target) {
  if (name == u"new_app") {
    NewApplication(target);
    return true;
  }
  // Stands before the firewall check because starting a rename only touches the page. The firewall
  // is needed when the name is committed, and CommitRename tests for it itself.
  if (name == u"rename_group") {
    StartRename(target);
    return true;
  }
  const bool structural =
      name == u"new_group" || name == u"move_app" || name == u"delete_app" || name == u"delete_group";
  if (!structural) {
    return false;
  }
  // NewGroup, MoveApplication, DeleteApplication and DeleteGroup dereference the firewall and
  // search the list without testing either, so this check has to stay ahead of the calls below.
  if (context_.Firewall() == nullptr || !list_.is_valid()) {
    return true;
  }
  if (name == u"new_group") {
    NewGroup();
  } else if (name == u"move_app") {
    MoveApplication(target);
  } else if (name == u"delete_app") {
    DeleteApplication();
  } else {
    DeleteGroup();
  }
  return true;
}

// Finds the first element in the tree with this id, whether group or application, so a caller that
// needs a group has to test for one. Without a tree or a match the result is an invalid element.
element ZmBehav_FW_ListApp::RowById(const std::u16string& id) const {
  const element tree = GetElementByIdInSameWindow(list_, u"tree_list");
  return tree.is_valid() ? tree.find_first((u"[id=" + hlengine::QuoteSelectorValue(id) + u"]").c_str()) : element();
}

// ---- New applications.

void ZmBehav_FW_ListApp::NewApplication(const element& target) {
  IZemroFirewall* firewall = context_.Firewall();
  if (firewall == nullptr || !list_.is_valid()) {
    return;
  }
  element groupRow;
  // The group comes from one of two places: an item of new_app_popup carries the group's id in its
  // guid attribute, and for any other target the group is the row that owns the open popup.
  if (target.is_valid() && target.find_nearest_parent(u"#new_app_popup").is_valid()) {
    const char16_t* guid = target.get_attribute("guid");
    groupRow = guid != nullptr ? RowById(guid) : element();
  } else {
    groupRow = list_.find_first(u":owns-popup");
  }
  // The popup's owner may also be an application row, which cannot take a new member, so only a
  // group row goes on to the file chooser.
  if (!groupRow.is_valid() || !groupRow.test(kGroupRow)) {
    return;
  }
  CFileDialog chooser(TRUE, u"exe", nullptr, kApplicationFileFlags, u"*.exe|*.exe|*.*|*.*||",
                      CWnd::FromHandle(context_.MainWindowHandle()));
  if (chooser.DoModal() != IDOK) {
    return;
  }
  const std::u16string path = chooser.GetPathName().GetString();
  // The object is created empty and filled in before StoreApplication receives it. From here on
  // each path has to reach ReleaseApplication below, so an early return added in between would
  // skip the release.
  Zfw::CZfwApplication* application = firewall->CreateApplication(u"", u"");
  if (application == nullptr) {
    return;
  }
  const std::u16string description = FileDescription(path);
  application->SetSimpleRulePosition(kNewApplicationRule, kNewApplicationAnswer, u"", u"");
  application->SetModulePathName(path.c_str());
  // A file without a description is listed under its full path, so the application never starts
  // with an empty name.
  application->SetName(description.empty() ? path.c_str() : description.c_str(), nullptr);
  const DWORD status = firewall->StoreApplication(application);
  if (status == 0) {
    JoinGroup(groupRow, *application);
  } else if (status == kAlreadyExists) {
    ShowNotice(htmlui::LanguageString(kApplicationKnown));
  }
  firewall->ReleaseApplication(application);
}

// A stored application that cannot join its group is deleted again: no rule may be left outside every group,
// where no page would ever show it.
void ZmBehav_FW_ListApp::JoinGroup(const element& groupRow, Zfw::CZfwApplication& application) {
  // Relies on NewApplication having tested the firewall. The application is already stored at this
  // point, which is why a failure has to delete it and save again instead of just returning.
  IZemroFirewall& firewall = *context_.Firewall();
  const std::optional<GUID> group = GuidOfRow(groupRow);
  if (!group || firewall.AddAppToGroup(*group, application.Guid()) != 0) {
    firewall.DeleteApplication(application.Guid());
    firewall.SaveRules();
    return;
  }
  // The row is built only after the firewall has accepted the membership, so a failed join has no
  // row to take back.
  const element row = app_rules::AddApplicationRow(list_, groupRow, application);
  app_rules::FillRuleDetails(list_, row, app_rules::RuleStateOf(application), &firewall);
  // The count is read back from the firewall after the new member was added, so it already
  // includes it: a group that had two applications now shows "(3)". A count of zero leaves the
  // caption as it was.
  if (Zfw::CZfwAppGroup* opened = firewall.OpenAppGroup(*group)) {
    element count = groupRow.find_first(u".count");
    const DWORD members = opened->GetNumberOfApps();
    if (count.is_valid() && members > 0) {
      const std::u16string text = crt::FormatW(u"(%u)", members);
      count.set_text(text.c_str(), text.size());
    }
    firewall.ReleaseAppGroup(opened);
  }
  // Expands the group so that the new row can be seen, and stores that state as if the user had
  // opened it.
  element caption = groupRow.child(0);
  if (caption.is_valid()) {
    caption.set_state(STATE_CHECKED);
    StoreGroupState(caption);
  }
  if (row.is_valid()) {
    SelectApplication(row.child(0), application);
  }
  list_.update();
  firewall.SaveRules();
}

// ---- Groups.

void ZmBehav_FW_ListApp::NewGroup() {
  IZemroFirewall& firewall = *context_.Firewall();
  const std::u16string name = htmlui::LanguageString(kNewGroupName);
  Zfw::CZfwAppGroup* group = firewall.CreateAppGroup(name.c_str(), u"");
  if (group == nullptr) {
    return;
  }
  // Its expansion is stored only once the user toggles it.
  const element row = app_rules::AddGroupRow(list_, name, app_rules::GuidText(group->Guid()));
  // The new row opens with its name ready for editing. The group already exists under the default
  // name and is saved below, so ending the edit with Escape still leaves a named group.
  if (row.is_valid()) {
    row.child(0).set_state(STATE_CHECKED);
    StartRenameOf(row);
  }
  firewall.ReleaseAppGroup(group);
  firewall.SaveRules();
}

void ZmBehav_FW_ListApp::DeleteGroup() {
  IZemroFirewall& firewall = *context_.Firewall();
  element row = list_.find_first(u":owns-popup");
  // A popup can belong to an application row as well, so the owner counts only if it is a group
  // row; otherwise nothing is deleted.
  const std::optional<GUID> group = row.is_valid() && row.test(kGroupRow) ? GuidOfRow(row) : std::nullopt;
  if (!group) {
    return;
  }
  const DWORD status = firewall.DeleteAppGroup(*group);
  if (status != 0) {
    ShowStoreError(htmlui::ErrorTextOf(status));
    return;
  }
  firewall.SaveRules();
  // The menu items are found through the row's id, so they have to go before the row is destroyed.
  // Their text argument is unused here.
  ForGroupMenuItems(list_, row.get_attribute("id"), &DestroyItem, u"");
  row.destroy();
  list_.update();
}

// The menu's owner is taken before the menu closes: closing it ends the ownership.
void ZmBehav_FW_ListApp::StartRename(const element& target) {
  const element row = target.is_valid() && target.test(kGroupRow) ? target : list_.find_first(u":owns-popup");
  if (element popup = GetElementByIdInSameWindow(list_, u"context_group"); popup.is_valid()) {
    popup.hide_popup();
  }
  StartRenameOf(row);
}

void ZmBehav_FW_ListApp::StartRenameOf(const element& row) {
  // Callers may pass any row, even an invalid one: a row that is not a group ends as an invalid
  // name element, and nothing is put into edit mode.
  element name = row.is_valid() && row.test(kGroupRow) ? row.find_first(u".group_name") : element();
  if (!name.is_valid()) {
    return;
  }
  // The attribute also marks a rename in progress: HandleRenameKey matches only a name that
  // carries it, and removing it ends the rename.
  name.set_attribute("editable", u"");
  TEXT_EDIT_SELECTION_PARAMS selectAll;
  selectAll.methodID = TEXT_EDIT_SET_SELECTION;
  selectAll.selection_start = 0;
  // The largest signed 32-bit value, so that the selection from 0 covers a name of any length and
  // the first key typed replaces it.
  selectAll.selection_end = 0x7fffffff;
  name.call_behavior_method(&selectAll);
  name.set_state(STATE_FOCUS);
  name.update();
}

void ZmBehav_FW_ListApp::CommitRename(element name) {
  // Edit mode ends before anything is checked, so the field is closed even when there is no
  // firewall or the row is not a group.
  name.remove_attribute("editable");
  name.update();
  IZemroFirewall* firewall = context_.Firewall();
  const element row = name.find_nearest_parent(u".branch");
  const std::optional<GUID> group = row.is_valid() && row.test(kGroupRow) ? GuidOfRow(row) : std::nullopt;
  if (firewall == nullptr || !group) {
    return;
  }
  const std::u16string typed = name.text();
  if (Zfw::CZfwAppGroup* opened = firewall->OpenAppGroup(*group)) {
    opened->SetName(typed.c_str(), nullptr);
    firewall->SaveRules();
    firewall->ReleaseAppGroup(opened);
  }
  ForGroupMenuItems(list_, row.get_attribute("id"), &SetItemText, typed);
}

// Taken on the way down, before the group's caption around the name would take Enter as a click on itself.
bool ZmBehav_FW_ListApp::HandleRenameKey(const element& target, UINT event, UINT code) {
  // Accepts key down in either phase but key up only while sinking. Once the key down has ended
  // the edit, the attribute is gone and the key up of the same press no longer matches, so one
  // press commits once.
  if ((code != VK_RETURN && code != VK_ESCAPE) || ((event & ~SINKING) != KEY_DOWN && event != (KEY_UP | SINKING)) ||
      !target.is_valid() || !list_.is_valid() || !target.test(u".group_name[editable]")) {
    return false;
  }
  if (code == VK_RETURN) {
    CommitRename(target);
  } else {
    // The typed text stays on screen until the next rebuild shows the firewall's name.
    element(target).remove_attribute("editable");
  }
  return true;
}

// ---- Applications.

// Adds before it removes: an application the destination does not take stays where it was.
void ZmBehav_FW_ListApp::MoveApplication(const element& item) {
  IZemroFirewall& firewall = *context_.Firewall();
  const char16_t* destinationId = item.is_valid() ? item.get_attribute("guid") : nullptr;
  const element destination = destinationId != nullptr ? RowById(destinationId) : element();
  element members = destination.is_valid() ? destination.find_first(u".expandable") : element();
  element row = list_.find_first(u".branch:owns-popup");
  const bool isApplication = row.is_valid() && row.test(kApplicationRow);
  // The search starts at the row's parent because the row is a .branch itself and must not be
  // taken for its own group.
  const element source = isApplication ? row.parent().find_nearest_parent(u".branch") : element();
  const std::optional<GUID> to = GuidOfRow(destination);
  const std::optional<GUID> application = GuidOfRow(row);
  const std::optional<GUID> from = GuidOfRow(source);
  // Failed lookups travel through the steps above as invalid elements and empty optionals, so this
  // one test covers them all before the firewall is touched.
  if (!members.is_valid() || !to || !application || !from) {
    return;
  }
  if (firewall.AddAppToGroup(*to, *application) != 0) {
    return;
  }
  firewall.RemoveAppFromGroup(*from, *application);
  firewall.SaveRules();
  // The same element is moved rather than rebuilt, so the row keeps its id and everything inside
  // it.
  row.detach();
  members.append(row);
  list_.update();
}

void ZmBehav_FW_ListApp::DeleteApplication() {
  IZemroFirewall& firewall = *context_.Firewall();
  element row = list_.find_first(u":owns-popup");
  const bool isApplication = row.is_valid() && row.test(kApplicationRow);
  // Starts at the parent as in MoveApplication. The group is needed because the membership is
  // removed separately, before the application itself is deleted.
  const element group = isApplication ? row.parent().find_nearest_parent(u"#tree_list > div.branch") : element();
  const std::optional<GUID> application = GuidOfRow(row);
  const std::optional<GUID> from = GuidOfRow(group);
  if (!application || !from) {
    return;
  }
  firewall.RemoveAppFromGroup(*from, *application);
  const DWORD status = firewall.DeleteApplication(*application);
  firewall.SaveRules();
  if (status != 0) {
    ShowStoreError(htmlui::ErrorTextOf(status));
    return;
  }
  row.destroy();
  list_.update();
}
