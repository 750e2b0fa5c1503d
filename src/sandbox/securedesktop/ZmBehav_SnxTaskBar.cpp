/*
 * Keeps the bar's items in step with the desktop's windows and the stored programs, and carries
 * out what the user picks on them. Most state lives in the page: an item's attributes carry its
 * window count, status and marks, while the members hold the root, the list and the dialogs. The
 * behaviour has to be attached first, since that sets the root and the list the other operations
 * fall back on. Windows are judged by IsTaskbarCandidate before they are added, made current,
 * marked minimized or retitled. Item menu commands find their item again through its "has_popup"
 * mark.
 */
#include "sandbox/securedesktop/ZmBehav_SnxTaskBar.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "gdi/Gdi.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "sandbox/securedesktop/FitTextWithEllipsis.h"
#include "sandbox/securedesktop/LeaveSecureDesktop.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/SnxTaskbarHost.h"
#include "sandbox/securedesktop/TaskbarApps.h"
#include "sandbox/securedesktop/TaskbarItems.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/ZmDlg_SnxStartupMenu.h"
#include "scan/ScanElementHelpers.h"
#include "shell/ProcessQueries.h"
#include "suite/base/Base.h"
#include "win32/Display.h"
#include "win32/KernelObject.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowPlacement.h"
#include "win32/WindowStyles.h"

namespace sandbox {

namespace {

using htmlayout::dom::element;

constexpr UINT kTaskbarSubscription = 1023;
// The groups the element is subscribed to when the behaviour is attached.
constexpr std::array<AppEvent, 4> kWindowEventGroups = {AppEvent::kTaskbarWindowCreated,
                                                        AppEvent::kTaskbarWindowDestroyed,
                                                        AppEvent::kTaskbarMinimizeRect, AppEvent::kTaskbarRedraw};
constexpr DWORD kProcessPathSize = 1024;
// The item's text leaves room for its icon and padding; the page's font runs wider than the measuring one.
constexpr int kItemChrome = 38;
constexpr int kLeastTextWidth = 5;
constexpr double kTextWidthFactor = 1.18;
// The room the start button and the clock take, and the widest an item grows.
constexpr int kBarReservedWidth = 180;
constexpr int kWidestItem = 174;
constexpr int kLeastItemWidth = 5;
// Up to this many levels above the element under the mouse are searched for its item.
constexpr int kItemSearchDepth = 8;
constexpr UINT kPopupBelow = 2;

constexpr DWORD kNewAppFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;

bool IsTaskbarCreated() { return Zm5_Taskbar::IsCreated(); }

std::u16string Attribute(const element& item, const char* name) {
  const char16_t* value = item.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

int AttributeNumber(const element& item, const char* name) { return crt::LeadingInt32(Attribute(item, name)); }

// Reads a handle written as decimal digits, the form the page's attributes use: "1234" gives
// handle 1234. Empty text and text with any other character, such as "12a", give null.
HWND HandleFromText(const std::u16string& text) {
  uintptr_t handle = 0;
  for (const char16_t digit : text) {
    if (digit < u'0' || digit > u'9') {
      return nullptr;
    }
    handle = handle * 10 + static_cast<uintptr_t>(digit - u'0');
  }
  return reinterpret_cast<HWND>(handle);
}

std::u16string WindowTitle(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) {
    return {};
  }
  // One more character than the title leaves room for the terminating null. The second resize cuts
  // to what was really copied, which also covers a title that changed between the two calls.
  std::u16string title(static_cast<size_t>(length) + 1, u'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), length + 1)));
  return title;
}

// The full path of the first module of the window's process; empty when the process cannot be read.
std::u16string GetWindowProcessPath(HWND window) {
  // The id stays 0 when the window is already gone; OpenProcess then fails and the path comes back
  // empty.
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) {
    return {};
  }
  std::array<char16_t, kProcessPathSize> path{};
  const DWORD length = GetModuleFileNameExW(process, nullptr, path.data(), kProcessPathSize);
  CloseHandle(process);
  return std::u16string(path.data(), length);
}

void BringForward(HWND window) {
  SetForegroundWindow(window);
  SetFocus(window);
}

}  // namespace

ZmBehav_SnxTaskBar::ZmBehav_SnxTaskBar(ZmAppContext& context, SnxTaskbarHost& host)
    : ZmBehav(kTaskbarBehaviorName, kTaskbarSubscription), context_(context), host_(host) {}

ZmBehav_SnxTaskBar::~ZmBehav_SnxTaskBar() = default;

// A null element means the attached one, so callers without an element of their own still reach
// the taskbar's page.
element ZmBehav_SnxTaskBar::RootOr(HELEMENT element) const {
  return element != nullptr ? htmlayout::dom::element(element) : root_;
}

void ZmBehav_SnxTaskBar::UpdateRoot() {
  if (root_.is_valid()) {
    root_.update(true);
  }
}

// The order matters: the root and the list must be known before the stored programs are added,
// because AddAppItem does nothing without a list. Adding is quiet here, so a program stored twice
// raises no message while the page loads.
void ZmBehav_SnxTaskBar::attached(HELEMENT element) {
  root_ = element;
  for (const AppEvent group : kWindowEventGroups) {
    SubscribeToNotification(group, element);
  }
  FindTaskbarList(element);
  if (IZemroCore* core = context_.Core()) {
    for (const TaskbarAppRecord& record : LoadTaskbarApps(*core)) {
      AddAppItem(element, record, true);
    }
  }
}

// Dropping both elements makes the operations that need the list answer kTaskbarMissing from now
// on, instead of working on a page that is going away.
void ZmBehav_SnxTaskBar::detached(HELEMENT element) {
  list_ = htmlayout::dom::element();
  root_ = htmlayout::dom::element();
  ZmBehav::detached(element);
}

void ZmBehav_SnxTaskBar::FindTaskbarList(HELEMENT element) {
  // Checked before GetInstance below, which would otherwise make a new taskbar. Without a taskbar
  // the list stays unset.
  if (!IsTaskbarCreated()) {
    return;
  }
  list_ = RootOr(element).find_first("#taskbar_list");
  if (list_.is_valid()) {
    SetPtrAttribute(list_, Zm5_Taskbar::GetInstance());
  }
}

void ZmBehav_SnxTaskBar::RepositionStartMenu() {
  if (startMenu_ != nullptr && startMenu_->m_hWnd != nullptr) {
    startMenu_->RestorePlacement(0);
  }
}

// Sorts a window into one of four answers, and the order of the tests decides which one a window
// gets. Callers differ in what they accept: AddWindow, MarkMinimized and RefreshWindowTitle want
// kTaskbarItemWindow, while SetCurrentWindow turns away only kTaskbarNoAppWindow, so that the
// taskbar itself and its own windows still get through there.
int ZmBehav_SnxTaskBar::IsTaskbarCandidate(HWND window, HELEMENT element) {
  if (!IsWindow(window) || !IsWindowVisible(window)) {
    return kTaskbarNoAppWindow;
  }
  if (window == RootOr(element).get_element_hwnd(true)) {
    return kTaskbarItself;
  }
  const HWND startMenu = startMenu_ != nullptr ? startMenu_->m_hWnd : nullptr;
  // Child and owned windows, such as a program's dialogs, get no item; the window that owns them
  // stands for the program.
  if ((startMenu != nullptr && window == startMenu) || GetParent(window) != nullptr ||
      GetWindow(window, GW_OWNER) != nullptr || window == background_) {
    return kTaskbarOwnWindow;
  }
  if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0 || !IsWindowVisible(window)) {
    return kTaskbarNoAppWindow;
  }
  const HWND fileDialog = fileDialog_ != nullptr ? fileDialog_->m_hWnd : nullptr;
  DWORD processId = 0;
  // Any window of this process is the suite's own, even a visible top-level one without an owner.
  GetWindowThreadProcessId(window, &processId);
  if ((fileDialog != nullptr && window == fileDialog) || window == host_.TrayWindow() ||
      window == context_.MainWindowHandle() || processId == GetCurrentProcessId()) {
    return kTaskbarOwnWindow;
  }
  return kTaskbarItemWindow;
}

int ZmBehav_SnxTaskBar::AddWindow(HWND window, HELEMENT element) {
  if (!IsTaskbarCreated()) {
    return kTaskbarMissing;
  }
  if (IsTaskbarCandidate(window, element) != kTaskbarItemWindow) {
    return kTaskbarWindowIgnored;
  }
  const std::u16string path = GetWindowProcessPath(window);
  const htmlayout::dom::element root = RootOr(element);
  // Windows are grouped by program: a second window of a listed path joins the existing item, and
  // a new item is made only for a path not yet on the bar.
  if (htmlayout::dom::element item = FindItemByPath(root, path); item.is_valid()) {
    const int added = AddWindowToItem(item, window);
    UpdateRoot();
    return added;
  }
  const htmlayout::dom::element pattern = root.find_first("#taskbar_list_item_pattern");
  if (!pattern.is_valid() || !list_.is_valid()) {
    return kTaskbarMissing;
  }
  // The copy loses "hidden" so that it shows, and the id so that looking up the pattern by id
  // keeps finding the pattern and not one of its copies.
  htmlayout::dom::element item = pattern.clone();
  item.remove_attribute("hidden");
  item.remove_attribute("id");
  AddWindowToItem(item, window);
  SetItemPath(item, path);
  // In the list before the titles are refreshed, so that the new item gets its title too.
  list_.append(item);
  RefreshTitles(root);
  UpdateRoot();
  return kTaskbarDone;
}

int ZmBehav_SnxTaskBar::RemoveWindow(HWND window, HELEMENT element) {
  if (!IsTaskbarCreated() || !list_.is_valid()) {
    return kTaskbarMissing;
  }
  if (window == nullptr) {
    return kTaskbarWindowListed;
  }
  // The handle alone is used here, with no candidate test, because a window being destroyed would
  // no longer pass one.
  RemoveWindowFromItems(RootOr(element), window);
  UpdateRoot();
  return kTaskbarDone;
}

// Moves the "current" mark to the window's item. When a click on an item brings the bar itself
// forward, no item matches the bar's window, but the hovered item keeps the old mark in place.
// ClickItem can then still tell that the clicked program was the active one and minimize it. If
// the bar comes forward with no item under the mouse, the mark is removed.
int ZmBehav_SnxTaskBar::SetCurrentWindow(HWND window, HELEMENT element) {
  if (!IsTaskbarCreated()) {
    return kTaskbarMissing;
  }
  if (window == nullptr) {
    return kTaskbarWindowListed;
  }
  if (IsTaskbarCandidate(window, element) == kTaskbarNoAppWindow) {
    return kTaskbarNotAppWindow;
  }
  if (!list_.is_valid()) {
    return kTaskbarMissing;
  }
  const htmlayout::dom::element root = RootOr(element);
  htmlayout::dom::element hovered;
  if (window == root.get_element_hwnd(true)) {
    hovered = root.find_first(".taskbar_item:hover");
  }
  // Looked up before the new mark is set; afterwards two items could carry it, and the search
  // might return the new one.
  htmlayout::dom::element previous = root.find_first(".taskbar_item[current]");
  htmlayout::dom::element item = FindItemByWindow(root, window);
  if (item.is_valid()) {
    item.set_attribute("current", u"true");
  }
  if (previous.is_valid() && previous != item && !hovered.is_valid()) {
    previous.remove_attribute("current");
  }
  UpdateRoot();
  return kTaskbarDone;
}

int ZmBehav_SnxTaskBar::MarkMinimized(HWND window, HELEMENT element) {
  if (!IsTaskbarCreated()) {
    return kTaskbarMissing;
  }
  if (IsTaskbarCandidate(window, element) != kTaskbarItemWindow) {
    return kTaskbarNotAppWindow;
  }
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement needs the length filled in beforehand.
  placement.length = sizeof placement;
  // A window whose placement cannot be read counts as minimized. One that is in fact not minimized
  // leaves its item unchanged.
  if (!GetWindowPlacement(window, &placement) || placement.showCmd == SW_SHOWMINIMIZED) {
    if (htmlayout::dom::element item = FindItemByWindow(RootOr(element), window); item.is_valid()) {
      item.set_attribute("status", u"minimized");
      item.update();
    }
  }
  return kTaskbarDone;
}

int ZmBehav_SnxTaskBar::RefreshWindowTitle(HWND window, HELEMENT element, HWND taskbarWindow) {
  if (IsTaskbarCandidate(window, element) != kTaskbarItemWindow) {
    return kTaskbarNotAppWindow;
  }
  if (!IsTaskbarCreated() || !list_.is_valid()) {
    return kTaskbarMissing;
  }
  if (const htmlayout::dom::element item = FindItemByWindow(RootOr(element), window); item.is_valid()) {
    // The device context serves only to measure the title and is released before returning.
    const HDC dc = GetDC(taskbarWindow);
    SetItemTitle(item, window, dc);
    ReleaseDC(taskbarWindow, dc);
  }
  return kTaskbarDone;
}

void ZmBehav_SnxTaskBar::RefreshTitles(HELEMENT element) {
  const htmlayout::dom::element root = RootOr(element);
  const HWND taskbarWindow = root.get_element_hwnd(true);
  const HDC dc = GetDC(taskbarWindow);
  for (const htmlayout::dom::element& item : ProgramItems(root)) {
    // Items that give no handle here, such as pinned programs without a window, keep the text they
    // have.
    if (const HWND window = HandleFromText(Attribute(item, "p")); window != nullptr) {
      SetItemTitle(item, window, dc);
    }
  }
  ReleaseDC(taskbarWindow, dc);
}

void ZmBehav_SnxTaskBar::SetItemTitle(HELEMENT item, HWND window, HDC dc) {
  const htmlayout::dom::element shown(item);
  const int itemWidth = _wtoi(shown.get_style_attribute("width"));
  // An item 174 pixels wide gives (174 - 38) * 1.18 = 160.48, so 160. For items of 43 pixels or
  // less the minimum applies: 5 * 1.18 = 5.9, so 5.
  const int textWidth = static_cast<int>(std::max(itemWidth - kItemChrome, kLeastTextWidth) * kTextWidthFactor);
  const std::u16string title = FitTextWithEllipsis(dc, textWidth, WindowTitle(window));
  htmlayout::dom::element text = shown.find_first(".taskbar_item_txt");
  if (!text.is_valid()) {
    return;
  }
  // A window's title is the program's own text, never markup.
  text.set_html(crt::Utf16ToUtf8(HtmlEscape(title)));
  text.set_style_attribute("width", crt::FormatW(u"%dpx", textWidth).c_str());
}

// Narrows the items once they no longer fit beside the start button and the clock.
void ZmBehav_SnxTaskBar::ResizeItems(HELEMENT element) {
  const std::vector<htmlayout::dom::element> all = RootOr(element).find_all(".taskbar_item");
  const int count = static_cast<int>(all.size());
  const int room = GetSystemMetrics(SM_CXSCREEN) - kBarReservedWidth;
  // On a screen 1920 pixels wide the room is 1740. Ten items need 10 * 174 - 1 = 1739 and are left
  // alone; twelve need 2087, so each program item becomes 1740 / 11 = 158 pixels wide.
  if (count < 1 || room >= count * kWidestItem - 1) {
    return;
  }
  const int width = count >= 2 && count - 1 < room ? room / (count - 1) : kLeastItemWidth;
  for (const htmlayout::dom::element& item : ProgramItems(RootOr(element))) {
    htmlayout::dom::element(item).set_style_attribute("width", crt::FormatW(u"%dpx", width).c_str());
  }
}

// Adds a pinned program that need not be running. With `quiet` set, a path already on the bar is
// passed over silently; otherwise the user is told.
void ZmBehav_SnxTaskBar::AddAppItem(HELEMENT element, const TaskbarAppRecord& record, bool quiet) {
  const htmlayout::dom::element root = RootOr(element);
  const htmlayout::dom::element pattern = root.find_first("#taskbar_list_item_pattern");
  if (!pattern.is_valid() || !list_.is_valid()) {
    return;
  }
  if (FindItemByPath(root, record.path).is_valid()) {
    if (!quiet) {
      ZmHtmMessageBox(htmlui::LanguageString(kAlreadyOnTaskbarString).c_str(), MB_ICONERROR, 0, false, nullptr);
    }
    return;
  }
  htmlayout::dom::element item = pattern.clone();
  item.remove_attribute("id");
  // A record that is not shown still gets its item, which keeps the pattern's "hidden" attribute.
  if (record.shown != 0) {
    item.remove_attribute("hidden");
  }
  if (htmlayout::dom::element text = item.find_first(".taskbar_item_txt"); text.is_valid()) {
    const std::u16string name = !record.name.empty() ? record.name : GetAppDisplayName(record.path);
    // Set as text and not as HTML, so the name needs no escaping.
    text.set_text(name.c_str(), name.size());
  }
  SetItemPath(item, record.path);
  if (record.predefined != 0) {
    item.set_attribute("predefined", u"1");
  }
  list_.append(item);
  UpdateRoot();
}

BOOL ZmBehav_SnxTaskBar::on_mouse(HELEMENT, HELEMENT target, UINT event, POINT position, UINT buttons, UINT) {
  if (event != MOUSE_UP || (buttons & PROP_MOUSE_BUTTON) == 0 || target == nullptr) {
    return FALSE;
  }
  htmlayout::dom::element item = htmlayout::dom::element(target).parent();
  for (int level = 0; level < kItemSearchDepth && item.is_valid() && !item.test(".taskbar_item"); ++level) {
    item = item.parent();
  }
  // The search also ends when the levels or the parents run out, so the element it stopped at is
  // tested again.
  if (!item.is_valid() || !item.test(".taskbar_item")) {
    return FALSE;
  }
  ShowItemMenu(item, position);
  return TRUE;
}

void ZmBehav_SnxTaskBar::ShowItemMenu(const htmlayout::dom::element& item, POINT position) {
  htmlayout::dom::element menu = root_.find_first("#snx_taskbar_app_content");
  UpdateItemMenu(menu, item);
  // The mark records which item the menu belongs to, for the command that arrives later. Older
  // marks go first, so that ItemWithPopup can find no other item.
  for (htmlayout::dom::element& marked : root_.find_all(".taskbar_item[has_popup]")) {
    marked.remove_attribute("has_popup");
  }
  htmlayout::dom::element(item).set_attribute("has_popup", u"");
  if (menu.is_valid()) {
    menu.show_popup_at(position);
  }
}

void ZmBehav_SnxTaskBar::UpdateItemMenu(const htmlayout::dom::element& menu, const htmlayout::dom::element& item) {
  if (!menu.is_valid()) {
    return;
  }
  // Closing all windows makes sense only for an item that has some. Without an "app_count" the
  // entry keeps the state it had.
  if (const htmlayout::dom::element closeAll = menu.find_first(".close_all");
      closeAll.is_valid() && item.get_attribute("app_count") != nullptr) {
    AttributeNumber(item, "app_count") != 0 ? EnableElement(closeAll) : DisableElement(closeAll);
  }
  if (const htmlayout::dom::element unpin = menu.find_first(".unpin"); unpin.is_valid()) {
    // The presence of "predefined" counts, not its value: such programs cannot be taken off the
    // bar.
    item.get_attribute("predefined") != nullptr ? DisableElement(unpin) : EnableElement(unpin);
  }
}

element ZmBehav_SnxTaskBar::ItemWithPopup() const { return root_.find_first(".taskbar_item[has_popup]"); }

// What a click does depends on how many windows the item has: with none the program is started,
// with two or more their list opens, and a single window is toggled. That one is restored when
// minimized, minimized when current and otherwise brought forward.
void ZmBehav_SnxTaskBar::ClickItem(const htmlayout::dom::element& clicked) {
  htmlayout::dom::element item = clicked;
  const int count = AttributeNumber(item, "app_count");
  if (count == 0) {
    if (PathContainsAfterStart(GetItemPath(item), kSafeBrowserFile)) {
      StartSafeBrowser();
    } else {
      LaunchItemProgram(item);
    }
    return;
  }
  if (count >= 2) {
    ShowWindowList(item);
    return;
  }
  const HWND window = static_cast<HWND>(GetElementObject(item));
  const std::u16string status = Attribute(item, "status");
  if (status == u"minimized") {
    item.remove_attribute("status");
    ShowWindow(window, SW_RESTORE);
    BringForward(window);
  } else if (status.empty() && item.get_attribute("current") != nullptr) {
    ShowWindow(window, SW_MINIMIZE);
    // Set at once, so that the next click restores the window without waiting for a minimize
    // event.
    item.set_attribute("status", u"minimized");
  } else if (status.empty()) {
    BringForward(window);
  }
  item.update();
}

void ZmBehav_SnxTaskBar::ShowWindowList(const htmlayout::dom::element& item) {
  htmlayout::dom::element popup = root_.find_first("#snx_taskbar_apps_list_menu");
  if (!popup.is_valid()) {
    return;
  }
  // The list is rebuilt at each opening, so it shows the windows and titles of that moment.
  popup.set_html(std::string_view());
  for (const std::u16string& handle : ItemWindows(item)) {
    const std::u16string title = WindowTitle(HandleFromText(handle));
    htmlayout::dom::element entry = htmlayout::dom::element::create("li", title.c_str());
    // These attributes tie the entry to the commands: "hwnd" holds the handle as text, "name" is
    // the command OnCommand gets when the entry is picked, and the class is what HoveredListWindow
    // searches for.
    entry.set_attribute("hwnd", handle.c_str());
    entry.set_attribute("name", u"snx_taskbar_item_popup");
    entry.set_attribute("class", u"with-context-menu");
    popup.append(entry);
  }
  RECT place{};
  HTMLayoutGetElementLocation(item, &place, ROOT_RELATIVE | BORDER_BOX);
  popup.show_popup_at(POINT{place.left, place.top});
  popup.set_state(0, STATE_FOCUS);
}

void ZmBehav_SnxTaskBar::HideWindowListPopup(const htmlayout::dom::element& element) {
  htmlayout::dom::element popup = element.find_first(".snx_taskbar_apps_list_menu:popup");
  if (!popup.is_valid()) {
    return;
  }
  if (htmlayout::dom::element item = ItemWithPopup(); item.is_valid()) {
    item.remove_attribute("has_popup");
  }
  popup.hide_popup();
}

// The path is copied first because the item may be destroyed below. Without a core only the item
// on the bar goes and the stored record stays.
void ZmBehav_SnxTaskBar::UnpinItem(const htmlayout::dom::element& item) {
  const std::u16string path = GetItemPath(item);
  if (IZemroCore* core = context_.Core()) {
    RemoveTaskbarApp(*core, path);
  }
  if (htmlayout::dom::element pinned = FindItemByPath(root_, path); pinned.is_valid()) {
    pinned.destroy();
  }
  HideWindowListPopup(root_);
  UpdateRoot();
}

HWND ZmBehav_SnxTaskBar::HoveredListWindow() const {
  const htmlayout::dom::element entry = root_.find_first(".with-context-menu:hover");
  return entry.is_valid() ? HandleFromText(Attribute(entry, "hwnd")) : nullptr;
}

void ZmBehav_SnxTaskBar::StartSafeBrowser() {
  host_.SecureDesktop().StartSandmoorBrowser(0, static_cast<WORD>(basGetLanguage(1)), std::nullopt);
}

void ZmBehav_SnxTaskBar::LaunchItemProgram(const htmlayout::dom::element& element) {
  host_.SecureDesktop().RunProgram(GetItemPath(element));
}

void ZmBehav_SnxTaskBar::LaunchIcon(const htmlayout::dom::element& element) {
  if (PathContainsAfterStart(Attribute(element, "filename"), kSafeBrowserFile)) {
    StartSafeBrowser();
  } else {
    LaunchItemProgram(element);
  }
}

bool ZmBehav_SnxTaskBar::RunDesktopCommand(std::u16string_view verb, HELEMENT element) {
  if (verb == u"snx_launch_icon") {
    LaunchIcon(htmlayout::dom::element(element));
  } else if (verb == u"snx_launch_browser") {
    StartSafeBrowser();
  } else if (verb == u"snx_switch_back") {
    host_.SecureDesktop().SwitchToDefaultDesktop();
  } else if (verb == u"snx_turn_off") {
    TurnOffSecureDesktop(host_.SecureDesktop(), context_.Core());
  } else {
    return false;
  }
  return true;
}

bool ZmBehav_SnxTaskBar::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  // The verb is the third token; the size test keeps shorter commands from reading past the end.
  return tokens.size() >= 3 && RunDesktopCommand(tokens[2], command.SourceElement());
}

bool ZmBehav_SnxTaskBar::RunContextMenuCommand(std::u16string_view name) {
  // Read before the popup is hidden, since the window is known only from the list entry under the
  // mouse. Without one the command still counts as handled.
  const HWND window = HoveredListWindow();
  HideWindowListPopup(root_);
  if (window == nullptr) {
    return true;
  }
  if (name == u"snx_context_menu_close") {
    // Posted, not sent, so that the taskbar's thread does not wait for another program; that
    // program may still ask its user or refuse.
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (name == u"snx_context_menu_maximize") {
    ShowWindow(window, SW_MAXIMIZE);
    BringForward(window);
  } else if (name == u"snx_context_menu_restore") {
    ShowWindow(window, SW_RESTORE);
    BringForward(window);
  } else {
    // OnCommand passes four names to this method, so what is left here is minimize.
    ShowWindow(window, SW_MINIMIZE);
  }
  return true;
}

bool ZmBehav_SnxTaskBar::RunItemMenuCommand(std::u16string_view name) {
  const htmlayout::dom::element item = ItemWithPopup();
  if (!item.is_valid()) {
    return true;
  }
  if (name == u"snx_taskbar_app_content_menu_new") {
    LaunchItemProgram(item);
  } else if (name == u"snx_taskbar_app_content_menu_close_all") {
    for (const std::u16string& handle : ItemWindows(item)) {
      PostMessageW(HandleFromText(handle), WM_CLOSE, 0, 0);
    }
  } else {
    // Of the three names OnCommand passes on, only unpin is left.
    UnpinItem(item);
  }
  return true;
}

// Returns true for each name known here, even when there was nothing to act on, and false for
// others. "taskbar_item" and the window list's entries act on the target, the element that raised
// the command.
bool ZmBehav_SnxTaskBar::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"snx_start_menu") {
    ToggleStartMenu();
  } else if (name == u"snx_context_menu_close" || name == u"snx_context_menu_maximize" ||
             name == u"snx_context_menu_restore" || name == u"snx_context_menu_minimize") {
    return RunContextMenuCommand(name);
  } else if (name == u"close") {
    if (IsTaskbarCreated()) {
      CloseSecureDesktop(host_.SecureDesktop());
    }
  } else if (name == u"new") {
    AddApplication(element);
  } else if (name == u"taskbar_item") {
    if (target != nullptr) {
      ClickItem(htmlayout::dom::element(target));
    }
  } else if (name == u"snx_taskbar_app_content_menu_new" || name == u"snx_taskbar_app_content_menu_close_all" ||
             name == u"snx_taskbar_app_content_menu_unpin") {
    return RunItemMenuCommand(name);
  } else if (name == u"snx_taskbar_item_popup") {
    if (const HWND window = HandleFromText(Attribute(htmlayout::dom::element(target), "hwnd")); window != nullptr) {
      SetFocus(window);
      SetForegroundWindow(window);
      ShowWindow(window, SW_SHOWNORMAL);
    }
  } else {
    return false;
  }
  return true;
}

void ZmBehav_SnxTaskBar::ToggleStartMenu() {
  // The start menu is made at the first use and kept, so later calls only toggle it.
  if (startMenu_ == nullptr) {
    startMenu_ = std::make_unique<ZmDlg_SnxStartupMenu>();
    startMenu_->Create();
  }
  if (startMenu_->m_hWnd != nullptr) {
    startMenu_->Toggle();
  }
}

void ZmBehav_SnxTaskBar::AddApplication(HELEMENT element) {
  // Held in a member while it is open, so that IsTaskbarCandidate can recognise its window when
  // window events arrive during DoModal.
  fileDialog_ = std::make_unique<CFileDialog>(TRUE, u"exe", u"*.*", kNewAppFlags, u"*.exe|*.exe|*.*|*.*||", nullptr);
  // The confirmation is asked only after a file was chosen, and any answer but 1 drops the choice.
  if (fileDialog_->DoModal() != IDOK || host_.ConfirmNewApplication() != 1) {
    fileDialog_.reset();
    return;
  }
  TaskbarAppRecord record;
  // Makes the item visible now and, through the stored record, when the page is next attached.
  record.shown = 1;
  record.path = fileDialog_->GetPathName().GetString();
  if (IZemroCore* core = context_.Core()) {
    StoreTaskbarApp(*core, record);
  }
  // Not quiet: the user picked this program, so a duplicate is reported.
  AddAppItem(element, record, false);
  fileDialog_.reset();
}

}  // namespace sandbox
