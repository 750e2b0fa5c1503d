/*
 * Runs a window whose outer page holds a column of task entries and a nested "contents" page that
 * load_page commands exchange. Leaving a page stores its element states, validates it and keeps
 * its edits as pending adapters; the new page is then requested, and its states return when its
 * document completes. Loading bound values prefers a pending adapter to the stored setting, so
 * edits survive moves between pages until OK. contentsPage_ names the page shown or requested, and
 * contentsReady_ holds back accessibility requests while it loads.
 */
#include "htmlui/windows/ZmHtm_Frame.h"

#include <memory>
#include <string_view>
#include <vector>

#include "crt/Format.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EventApi.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Selector.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "htmlui/windows/PageStateSaver.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "settings/interfaces/ZmConfigFactory.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

using htmlayout::dom::element;

// SaveBoundValue keeps a value pending for this flag and leaves other flags to the dialog. For the
// choice of elements the same 1 means the element and all its descendants.
constexpr int kKeepPending = 1;
// Indexes into the command's tokens: the page is word 2, so a command needs at least three words
// to load anything.
constexpr size_t kPageWord = 2;
constexpr size_t kContextTypeWord = 3;
constexpr size_t kContextIdWord = 4;
constexpr std::u16string_view kLoadPage = u"load_page";

ZmConfigFactory* ValueAdapterFactory() {
  ZmApp* app = GetZmApp();
  return app != nullptr ? app->GetValueAdapterFactory() : nullptr;
}

std::u16string LoadPageCommand(std::u16string_view page) {
  return std::u16string(kLoadPage) + u":" + std::u16string(page);
}

// Page names come from commands and messages: quoted, they can only be compared with.
std::u16string CommandSelector(std::u16string_view prefix, std::u16string_view command) {
  return std::u16string(prefix) + u"[zm_command=" + hlengine::QuoteSelectorValue(command) + u"]";
}

// Entries load pages with the frame as their target or with no target named.
std::u16string PageEntrySelector(std::u16string_view page) {
  // Page "A" matches entries whose command is "load_page:A" or "frame:load_page:A"; an entry that
  // also carries context words does not match.
  const std::u16string command = LoadPageCommand(page);
  return CommandSelector(u"", command) + u", " + CommandSelector(u"", u"frame:" + command);
}

std::u16string Decimal(long long number) { return crt::FormatW(u"%I64d", number); }

}  // namespace

// The dialog's own saving on OK is switched off because OnOK here saves the bound values itself.
ZmHtm_Frame::ZmHtm_Frame(UINT windowFlags) : ZmHtm_Dialog(windowFlags, nullptr) { saveBoundValuesOnOk = false; }

// The count rises with each completed document, whether it is the outer page or a nested one.
bool ZmHtm_Frame::HasLoadedContents() const { return documentsCompleted_ >= 2; }

bool ZmHtm_Frame::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && *verb == kLoadPage) {
    LoadContents(command);
    return true;
  }
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

// A modal dialog disables its owner, so visible but disabled is taken as the sign; a hidden window
// does not count.
bool ZmHtm_Frame::IsDisabledByModalDialog() const {
  return m_hWnd != nullptr && IsWindowVisible() && !IsWindowEnabled();
}

// The order matters: states and values are read from the old page's elements, which the request at
// the end replaces.
void ZmHtm_Frame::LoadContents(ZmHtm_Command& command) {
  if (IsDisabledByModalDialog()) {
    return;
  }
  // A copy, as contentsPage_ is overwritten below while the old name is still needed to go back.
  const std::u16string oldPage = contentsPage_;
  const element contents = GetElementW(u"contents");
  if (m_hWnd != nullptr) {
    PageStateSaver(oldPage).Save(contents);
  }
  const std::vector<std::u16string>& words = command.Tokens();
  if (words.size() <= kPageWord) {
    return;
  }
  // Already the new name during validation; a refusal puts the old one back through
  // KeepOldPageSelected.
  contentsPage_ = words[kPageWord];
  if (!Validate(contents)) {
    KeepOldPageSelected(oldPage);
    return;
  }
  // Must run before SetContext: the pending key contains the context id, and these edits belong to
  // the old context.
  SaveBoundValues(contents, kKeepPending);
  MarkChosenTask(command.SourceElement());
  if (words.size() > kContextTypeWord) {
    // A command with a type but no id, that is four words, keeps the current context id.
    SetContext(words[kContextTypeWord], words.size() > kContextIdWord ? words[kContextIdWord] : ContextId());
  }
  LoadContentsPage(contentsPage_);
}

void ZmHtm_Frame::KeepOldPageSelected(const std::u16string& oldPage) {
  element root = GetRootElement();
  MarkCurrentTask(FindFirstMatchingDeep(root, PageEntrySelector(oldPage)));
  if (root.is_valid()) {
    root.update();
  }
  contentsPage_ = oldPage;
}

// Keeps a single current entry by clearing the old mark first; an invalid item therefore leaves
// none marked.
void ZmHtm_Frame::MarkCurrentTask(const element& item) {
  element current = FindFirstMatchingDeep(GetRootElement(), u".sub[cur]");
  if (current.is_valid()) {
    current.remove_attribute("cur");
  }
  if (item.is_valid()) {
    element(item).set_attribute("cur", u"");
  }
}

void ZmHtm_Frame::MarkContentsPageTask() {
  const element entry = FindFirstMatchingDeep(GetRootElement(), PageEntrySelector(contentsPage_));
  // Unlike a direct call to MarkCurrentTask, a page without an entry leaves the present mark
  // alone.
  if (entry.is_valid()) {
    MarkCurrentTask(entry);
  }
}

// A click on a column entry raises only the click: the entry that asked for the page becomes the current one,
// as the keyboard's moves between entries expect of the clicks they post.
void ZmHtm_Frame::MarkChosenTask(HELEMENT source) {
  const element item(source);
  if (item.is_valid() && item.test(u".sub")) {
    MarkCurrentTask(item);
  }
}

void ZmHtm_Frame::LoadContentsPage(std::u16string_view pageName) {
  // From here until OnContentsPageLoaded, WM_GETOBJECT is answered with 0.
  contentsReady_ = false;
  element contents = GetElementW(u"contents");
  if (contents.is_valid()) {
    // Page "A" is requested as "res:A". The view is copied first because %s needs a terminated
    // string.
    contents.request_data(crt::FormatW(u"res:%s", std::u16string(pageName).c_str()).c_str(), HLRT_DATA_HTML, nullptr);
  }
}

void ZmHtm_Frame::OnCommandReloadPage(ZmHtm_Command&) {
  element contents = GetElementW(u"contents");
  if (contents.is_valid()) {
    contents.update();
  }
  LoadContentsPage(contentsPage_);
}

void ZmHtm_Frame::Reload() {
  SavePlacement();
  LoadPage();
}

void ZmHtm_Frame::AdjustMenuBarWidth() {
  element menuBar = GetElementW(u"menu-bar");
  if (!menuBar.is_valid()) {
    return;
  }
  // The layout has to be brought up to date before measuring, or the widths would be those of the
  // earlier content.
  menuBar.update(true);
  HTMLayoutUpdateWindow(GetHwnd());
  INT minWidth = 0;
  INT maxWidth = 0;
  if (HTMLayoutGetElementIntrinsicWidths(menuBar, &minWidth, &maxWidth) != HLDOM_OK) {
    return;
  }
  const std::u16string width = Decimal(minWidth);
  // All three get the menu bar's minimum width, so the column and the containers line up; ids the
  // page lacks are skipped.
  for (const char16_t* id : {u"menu-bar", u"tasks", u"menubar_container"}) {
    element sized = GetElementW(id);
    if (sized.is_valid()) {
      sized.set_style_attribute("width", width.c_str());
    }
  }
}

DWORD ZmHtm_Frame::OnContentLoaded(UINT uid) {
  const element document = element::element_by_uid(GetHwnd(), uid);
  if (document.is_valid()) {
    MarkPageAttributes(document);
    // The parent of a nested document is the element that hosts it, which tells the contents page
    // from the outer page and other nested ones.
    if (document.parent().is_valid() && document.parent() == GetElementW(u"contents")) {
      OnContentsPageLoaded(document);
    }
  }
  ++documentsCompleted_;
  return ZmHtm_Dialog::OnContentLoaded(uid);
}

void ZmHtm_Frame::MarkPageAttributes(const element& document) {
  element body = FindFirstMatchingDeep(document, u"body");
  if (!body.is_valid()) {
    return;
  }
  ZmApp* app = GetZmApp();
  body.set_attribute("lang", Decimal(htmlui::UiLanguageId()).c_str());
  body.set_attribute("product", app != nullptr ? app->GetProductName().c_str() : u"");
}

void ZmHtm_Frame::OnContentsPageLoaded(const element& document) {
  contentsReady_ = true;
  element body = FindFirstMatchingDeep(document, u"body");
  if (body.is_valid()) {
    body.update();
  }
  // Counterpart of the Save in LoadContents and OnOK, under the same page name.
  PageStateSaver(contentsPage_).Restore(document);
  element taskBar = GetElementW(u"tasks");
  if (!taskBar.is_valid()) {
    taskBar = FindFirstMatchingDeep(GetRootElement(), u".task_bar");
  }
  element current = FindFirstMatchingDeep(taskBar, u".sub[cur]");
  if (current.is_valid()) {
    // The focus goes to the current entry of the column, not into the page just loaded.
    current.set_state(STATE_FOCUS);
  }
}

// An invalid page stops the closing before anything is saved. Otherwise the visible page joins the
// pending edits of pages left earlier, and the dialog's OnOK runs last.
void ZmHtm_Frame::OnOK() {
  element contents = GetElementW(u"contents");
  if (!Validate(contents)) {
    return;
  }
  if (contents.is_valid()) {
    SaveBoundValues(contents, kKeepPending);
    PageStateSaver(contentsPage_).Save(contents);
  } else {
    // Without a contents element there are no pages to move between, so flag 0 saves directly
    // instead of keeping values pending.
    SaveBoundValues(GetRootElement(), 0);
  }
  ZmHtm_Dialog::OnOK();
}

// Saving and loading must build the same key, or a kept edit would not be found again. The context
// part separates edits of one setting made for different objects.
std::u16string ZmHtm_Frame::PendingKey(const ZmCfg_Item& adapter, const element& element) const {
  return adapter.GetKey() + htmlui::BindingContext(element, ContextId());
}

DWORD ZmHtm_Frame::SaveBoundValue(HELEMENT element, int flag) {
  if (flag != kKeepPending) {
    return ZmHtm_Dialog::SaveBoundValue(element, flag);
  }
  ZmConfigFactory* factory = ValueAdapterFactory();
  if (factory == nullptr) {
    return htmlui::kNoValueAdapterFactory;
  }
  const htmlayout::dom::element bound(element);
  std::unique_ptr<ZmCfg_Item> adapter = htmlui::MakeBoundValueAdapter(*factory, bound, ContextId());
  if (!adapter) {
    return htmlui::kNoValueAdapter;
  }
  // An adapter that could not read the element holds no change worth keeping.
  if (const DWORD read = adapter->ReadWidget(element)) {
    return read;
  }
  std::u16string key = PendingKey(*adapter, bound);
  // One adapter per key: a repeated edit is copied into the kept one and the new adapter is
  // dropped on return, while a first edit hands its adapter over.
  if (ZmCfg_Item* kept = FindPendingAdapter(key)) {
    kept->Copy(adapter.get());
  } else {
    AddPendingAdapter(std::move(key), std::move(adapter));
  }
  return 0;
}

DWORD ZmHtm_Frame::LoadBoundValues(HELEMENT element, int flag) {
  ZmConfigFactory* factory = ValueAdapterFactory();
  if (factory == nullptr) {
    return htmlui::kNoValueAdapterFactory;
  }
  DWORD answer = 0;
  for (htmlayout::dom::element& bound : htmlui::SelectInSubtree(element, flag, u"*[RW]")) {
    const std::unique_ptr<ZmCfg_Item> adapter = htmlui::MakeBoundValueAdapter(*factory, bound, ContextId());
    if (!adapter) {
      answer = htmlui::kNoValueAdapter;
      continue;
    }
    // Changes not saved yet come back when the user returns to their page.
    if (ZmCfg_Item* kept = FindPendingAdapter(PendingKey(*adapter, bound))) {
      // The pending value counts as a successful load, and the stored setting is not read.
      htmlui::MarkLoadResult(bound, 0);
      kept->WriteWidget(bound);
      continue;
    }
    const DWORD loaded = adapter->Load();
    htmlui::MarkLoadResult(bound, loaded);
    // After a failed load the control keeps what it shows; only the result is marked on it.
    if (loaded == 0) {
      adapter->WriteWidget(bound);
    }
  }
  return answer;
}

std::u16string ZmHtm_Frame::GetPageUrl(HELEMENT element) const {
  // The search starts at the parent, so the contents frame itself belongs to the page around it
  // and only elements inside it answer contentsPage_.
  const htmlayout::dom::element parent = element != nullptr ? htmlayout::dom::element(element).parent() : nullptr;
  const htmlayout::dom::element frame = parent.is_valid() ? parent.find_nearest_parent(u"frame") : nullptr;
  if (frame.is_valid() && frame == GetElementW(u"contents")) {
    return contentsPage_;
  }
  return ZmHtm_Dialog::GetPageUrl(element);
}

BOOL ZmHtm_Frame::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  if (params.method_name != nullptr && std::string_view(params.method_name) == "GetContentsPageURL") {
    const json::value url(std::u16string_view(crt::FormatW(u"res:%s", contentsPage_.c_str())));
    // The script receives its own copy, as the local value ends with this block.
    ValueCopy(&params.retval, &url.raw());
    return TRUE;
  }
  return ZmHtm_Dialog::handle_scripting_call(element, params);
}

BOOL ZmHtm_Frame::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) {
  // HANDLED is masked out so that events already consumed are validated too. SINKING stays in the
  // comparison, so edit and selection changes are checked in that one phase and not again while
  // bubbling.
  const UINT code = params.cmd & ~HANDLED;
  if (code == BUTTON_STATE_CHANGED || code == (EDIT_VALUE_CHANGED | SINKING) ||
      code == (SELECT_SELECTION_CHANGED | SINKING)) {
    CheckValue(params.heTarget);
  }
  return ZmHtm_Dialog::handle_event(element, params);
}

void ZmHtm_Frame::CheckValue(HELEMENT target) {
  ZmApp* app = GetZmApp();
  htmlayout::dom::element checked(target);
  if (app == nullptr || !checked.is_valid()) {
    return;
  }
  json::value value = checked.get_value();
  std::u16string message;
  if (app->ValidateValue(value.raw(), checked.get_attribute("validation"), message)) {
    checked.remove_attribute("invalid_value");
    checked.remove_attribute("error_message");
  } else {
    // An element with its own message_id keeps that and gets no error_message; invalid_value is
    // set either way.
    if (checked.get_attribute("message_id") == nullptr) {
      checked.set_attribute("error_message", message.c_str());
    }
    checked.set_attribute("invalid_value", u"");
  }
  // Lets the page's styles for the changed attributes show.
  checked.update();
}

// Subscribers are looked up by id at the time of sending and only inside the contents page when
// there is one, so the ids of a page already left simply match nothing.
void ZmHtm_Frame::SendNotification(AppEvent event, LPARAM) {
  if (!IsDocumentComplete() || GetHwnd() == nullptr) {
    return;
  }
  element scope = GetElementW(u"contents");
  if (!scope.is_valid()) {
    scope = GetRootElement();
  }
  for (const std::u16string& id : Groups().Members(event)) {
    const std::u16string selector = u"[id=" + hlengine::QuoteSelectorValue(id) + u"]";
    for (const element& subscriber : htmlui::SelectInSubtree(scope, 1, selector.c_str())) {
      subscriber.send_event(kGroupNotificationEvent, EventCode(event), subscriber);
    }
  }
}

LRESULT ZmHtm_Frame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETOBJECT:
      if (!contentsReady_) {
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_TAB && GiveTabToTaskBar()) {
        return 1;
      }
      break;
    case WM_COMMAND:
      // Only a plain IDOK, with no notification code and no control handle, is swallowed, so that
      // Enter pressed in another window does not close the frame.
      if (wParam == static_cast<WPARAM>(IDOK) && lParam == 0 && IsFocusOutsideFrame()) {
        return 0;
      }
      break;
    case WM_ZM_OPEN_CONTENTS_PAGE:
      // The page name is a pointer, which means something only to a sender of this process.
      if (wParam != 0 && !InSendMessage()) {
        OpenContentsPage(reinterpret_cast<LPCWSTR>(wParam));
      }
      return 0;
    default:
      break;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

bool ZmHtm_Frame::GiveTabToTaskBar() {
  const element tasks = GetElementW(u"tasks");
  if (!tasks.is_valid()) {
    return false;
  }
  const element body = FindFirstMatchingDeep(tasks, u"body");
  // Tab counts as used only if the column's page handled the event; otherwise it takes the normal
  // way through the dialog.
  return body.is_valid() && body.send_event(kTaskBarTabEvent, 0, body);
}

bool ZmHtm_Frame::IsFocusOutsideFrame() const {
  // No focus in this thread gives null, which counts as outside.
  const HWND focus = ::GetFocus();
  return focus != GetHwnd() && focus != m_hWnd;
}

void ZmHtm_Frame::OpenContentsPage(LPCWSTR pageName) {
  const std::u16string text = LoadPageCommand(pageName);
  // There is no source element to mark, as the request comes from a message and not a click; the
  // entry is therefore searched by its command text below.
  ZmHtm_Command command(text, nullptr, this);
  HandleHtmlCommand(command);
  const element item = FindFirstMatchingDeep(GetRootElement(), CommandSelector(u".task_bar *", text));
  if (item.is_valid()) {
    MarkCurrentTask(item);
  }
}
