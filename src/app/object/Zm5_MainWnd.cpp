/*
 * Runs the application's main window: it opens behind the settings password, shows one tab and one
 * page at a time, and writes changed fields back to the engine. ShowAndActivate creates the window
 * or brings it back, and both ways end in ShowTab, which selects the tab and lets LoadPage swap
 * the contents. The current tab, the contents page and m_forceLoad are shared by these steps, so
 * their order matters. Edits arrive as key, focus and behavior events and end in the bound-value
 * calls. Closing saves the page's state and notes the time, which decides the page shown next.
 */
#include "app/object/Zm5_MainWnd.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/TaskPool.h"
#include "app/base/runtime/UiStats.h"
#include "app/base/texts/EditionTexts.h"
#include "app/object/AppTasks.h"
#include "app/object/AppUiConditions.h"
#include "app/object/ApplicationIcons.h"
#include "app/object/FindElementInFrames.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "behaviors/MarkCurrentMenuItem.h"
#include "behaviors/ZmBehav_TaskBar.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Selector.h"
#include "hlengine/WindowApi.h"
#include "htmlui/accessibility/ScreenReader.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/IsEditableElement.h"
#include "htmlui/elements/IsPointInElement.h"
#include "htmlui/windows/PageStateSaver.h"
#include "mfc/MessageMap.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "scan/RunningScanTracker.h"
#include "settings/SettingsPasswordGate.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/ProcessSettings.h"
#include "win32/Window.h"
#include "win32/WindowPlacement.h"
#include "win32/WindowStyles.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kMainFramePage[] = u"IDR_HTM_MAIN_FRAME";
constexpr char16_t kStatusPage[] = u"page_status";
constexpr char16_t kTutorialPage[] = u"page_tutorial";
constexpr char16_t kMarketTab[] = u"tab_market";
// These two sizes apply until the page has a root element that can be measured.
constexpr LONG kMinimumWidthWithoutRoot = 795;
constexpr LONG kMinimumHeightWithoutRoot = 560;
constexpr LONG kWorkAreaMargin = 4;
constexpr UINT kEnterKey = 13;
constexpr UINT kUiCounterMessage = 0x613;
// The caption elements the window is not dragged by: a press there is a click. The My Zemro link is this page's
// own, beside the ones the caption had at home.
constexpr const char16_t* kCaptionControls[] = {u"menu",     u"controls", u"share",         u"help",
                                                u"settings", u"upgrade",  u"myzemro_anchor"};

// Hidden with no notification area to show it again from, the window could never come back: its close ends the
// program as the tray's Exit does, and says why, since at home the close only hides it.
void EndWithoutTray(Zm5_App* app) {
  std::fputs("zemroui: there is no system tray to bring the main window back from, so closing it ends the program\n",
             stderr);
  if (app != nullptr) {
    // The command is posted, not sent, so the close that led here finishes before the tray acts on
    // it.
    PostMessageW(app->TrayIcon().GetSafeHwnd(), WM_COMMAND, ID_TRAY_EXIT, 0);
  }
}

void TrackPage(const std::u16string& page) {
  if (Zm5_App* app = RunningApp()) {
    app->TrackEvent(0, u"page", page.c_str(), u"");
  }
}

// GetPropertyInt answers 0 for success, so a setting that cannot be read counts the same as one
// that is zero.
bool ReadsNonZero(IZemroCore& core, LPCWSTR url) {
  int32_t value = 0;
  return core.GetPropertyInt(url, &value) == 0 && value != 0;
}

bool IsWidget(const element& candidate) {
  const char* type = candidate.get_element_type();
  return type != nullptr && std::string_view(type) == "widget";
}

// The attribute works by its presence alone: set means there with an empty value, and not set
// means removed, not given some other value.
void SetAttributeWhen(element target, bool set, const char* name) {
  if (!target.is_valid()) {
    return;
  }
  if (set) {
    target.set_attribute(name, u"");
  } else {
    target.remove_attribute(name);
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(Zm5_MainWnd, Zm5_Frame)
ON_WM_GETMINMAXINFO()
ON_WM_NCHITTEST()
ON_MESSAGE(kUiCounterMessage, OnUiCounter)
END_MESSAGE_MAP()

Zm5_MainWnd::Zm5_MainWnd(FrameHost* host, CustomLogoRefresh& customLogo)
    : Zm5_Frame(host, kWindowFlags), customLogo_(customLogo) {
  // The key, focus and behavior event groups are what the handle_ overrides below live on; an
  // event of a group left out here would not reach them.
  subscribed_to = HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;
  SetContentsPage(kStatusPage);
  frameId = kMainFrameId;
}

// What was counted since the last close reaches the engine's settings before the program ends.
Zm5_MainWnd::~Zm5_MainWnd() {
  if (IZemroCore* core = RunningEngineCore()) {
    FlushUiStats(*core);
  }
}

void Zm5_MainWnd::ShowAndActivate() {
  // The password is asked for when the window does not exist or is hidden. A minimized window
  // still counts as visible to Windows and is brought back without asking.
  if ((m_hWnd == nullptr || !IsWindowVisible()) && !AskForUserInterface()) {
    return;
  }
  Zm5_App* app = RunningApp();
  if (app != nullptr && !EvaluateUiCondition(u"business", AppUiConditions(*app, *app))) {
    CheckTutorialPage();
  }
  IncrementUiCounter(UiCounter::kGuiOpened);
  if (m_hWnd != nullptr) {
    ShowExistingWindow();
  } else {
    CreateMainWindow();
  }
  BringToFront();
}

// Only the gate's 1 lets the window open; without the engine it answers nothing and the window stays shut.
bool Zm5_MainWnd::AskForUserInterface() const {
  int32_t allowed = 0;
  if (Zm5_App* app = RunningApp()) {
    AskSettingsPassword(*app, &allowed, kAreaUserInterface, false, false);
  }
  return allowed == 1;
}

void Zm5_MainWnd::ShowExistingWindow() {
  if (!IsWindowVisible() || IsIconic()) {
    // A closed tick of 0 means no close was noted. The subtraction is unsigned and so survives the
    // counter's wrap: closed at 0xFFFFFF00 and shown at 0x100 gives 0x200, or 512 ms. Past the
    // limit the status page replaces the old one, except that the tutorial is kept.
    if (m_closedTick != 0 && GetTickCount() - m_closedTick > m_pageResetMs && ContentsPage() != kTutorialPage) {
      SetContentsPage(kStatusPage);
    }
    m_closedTick = 0;
  }
  // Loads the frame page itself anew. The flag stays set until ShowTab below has used it and
  // cleared it.
  if (m_forceLoad) {
    ZmHtm_Dialog::LoadPage();
  }
  // Forced, because OnCommandClose destroys the contents' body: tab and page are the same as
  // before but have to be loaded again.
  ShowTab(m_currentTab, ContentsPage(), true);
  WINDOWPLACEMENT placement{};
  // Windows requires the length to be filled in before the call.
  placement.length = sizeof placement;
  GetWindowPlacement(m_hWnd, &placement);
  // SW_RESTORE would bring a maximized window back to its normal size, so that state is kept by
  // asking for it again.
  ShowWindow(placement.showCmd == SW_MAXIMIZE ? SW_MAXIMIZE : SW_RESTORE);
}

void Zm5_MainWnd::CreateMainWindow() {
  if (ZmApp* app = GetZmApp()) {
    // Detected before the page is created, so the flag is already there for code that runs while
    // the page loads.
    app->screenReaderFlag = DetectScreenReader() != 0;
  }
  CreatePage(kMainFramePage, kWindowFlags);
  if (Zm5_App* app = RunningApp()) {
    app->ScanTracker().CreateTaskbarList();
  }
}

// A window that is being torn down while this runs may make the framework throw; the user only loses the
// raise, so nothing is reported.
void Zm5_MainWnd::BringToFront() {
  try {
    SetEditionCaption();
    if (m_hWnd == nullptr) {
      return;
    }
    SetForegroundWindow();
    ::SetFocus(GetHwnd());
    HTMLayoutUpdateWindow(GetHwnd());
  } catch (const std::exception&) {
  }
}

void Zm5_MainWnd::SetEditionCaption() {
  if (m_hWnd == nullptr) {
    return;
  }
  const std::u16string name = GetEditionDisplayName(GetEditionCode(kInstalledEdition, RunningEngineCore()));
  // An edition without a name leaves the present caption as it is.
  if (!name.empty()) {
    SetWindowText(name.c_str());
  }
}

void Zm5_MainWnd::RefreshTitle() {
  // Set before the reload because OnDocumentComplete passes this flag to ShowTab as its force
  // argument; without it an unchanged tab and page would not be loaded again.
  m_forceLoad = true;
  Reload();
  SetEditionCaption();
}

// Brings the window to a tab and a page. ContentsPage still names the old page until the last
// line, because LoadPage needs it to save that page's state and to see whether anything changed.
// An empty tab keeps the present tab, and an empty page skips the loading.
void Zm5_MainWnd::ShowTab(const std::u16string& tab, const std::u16string& page, bool force) {
  element contents = GetElementW(u"contents");
  if (contents.is_valid()) {
    contents.set_attribute("page", ContentsPage().c_str());
  }
  // Asking for the current tab again does nothing unless forced; the market tab is the exception
  // and is requested afresh each time.
  if (!tab.empty() && (tab != m_currentTab || force || tab == kMarketTab)) {
    SelectTab(tab);
  }
  if (!page.empty() && contents.is_valid() && std::string_view(contents.get_element_type()) == "frame") {
    LoadPage(ContentsPage(), page, force || m_forceLoad);
  }
  TrackPage(page);
  // Cleared after both uses above, so one request forces one load.
  m_forceLoad = false;
  SetContentsPage(page);
}

void Zm5_MainWnd::SelectTab(const std::u16string& tab) {
  m_currentTab = tab;
  element contents = GetElementW(u"contents");
  if (contents.is_valid()) {
    contents.request_data(crt::FormatW(u"res:%s", tab.c_str()).c_str(), HLRT_DATA_HTML, nullptr);
  }
  element root = GetRootElement();
  if (!root.is_valid()) {
    return;
  }
  // The old mark goes first. The search finds a single tab, so marking the new one earlier could
  // leave two tabs marked.
  if (element current = root.find_first(u".tab[cur]"); current.is_valid()) {
    current.remove_attribute("cur");
  }
  // The tab name is quoted so that characters with a meaning in selectors cannot change what is
  // matched.
  const std::u16string selector = u".tab[id=" + hlengine::QuoteSelectorValue(tab) + u"]";
  if (element chosen = root.find_first(selector.c_str()); chosen.is_valid()) {
    chosen.set_attribute("cur", u"");
  }
  root.update();
}

// Replaces the contents with another page and moves the menu mark along with it. It needs the
// window and a loaded contents document; without them it returns and saves nothing.
void Zm5_MainWnd::LoadPage(const std::u16string& previousPage, const std::u16string& newPage, bool force) {
  if (m_hWnd == nullptr || GetHwnd() == nullptr || !HasLoadedContents()) {
    return;
  }
  element contents = GetElementW(u"contents");
  // The state is saved before the comparison, so it is kept even when the same page is asked for
  // again and no load follows.
  PageStateSaver(previousPage).Save(contents);
  if (previousPage == newPage && !force) {
    return;
  }
  MarkCurrentMenuItem(GetElementW(u"menu-bar"), newPage);
  if (contents.is_valid()) {
    contents.update();
  }
  // Dropped before the new page loads; afterwards, the subscriptions which that page makes while
  // loading would be lost too.
  UnsubscribeAll();
  SetContentsPage(newPage);
  LoadContentsPage(newPage);
  if (IsContentsReady()) {
    m_shownPage = newPage;
  } else {
    // The mark was moved ahead of the load, so it goes back when the page did not become ready: to
    // the last page that did, or to the previous page if none has yet. With page_status shown
    // last, a failed load marks page_status again.
    MarkCurrentMenuItem(GetElementW(u"menu-bar"), m_shownPage.empty() ? previousPage : m_shownPage);
  }
  // A hidden or disabled window is left alone, so a page change behind the scenes does not pull
  // the window to the front.
  if (IsWindowVisible() && IsWindowEnabled()) {
    if (contents.is_valid()) {
      contents.update();
    }
    HTMLayoutUpdateWindow(GetHwnd());
    SetForegroundWindow();
    if (::GetFocus() != GetHwnd()) {
      ::SetFocus(GetHwnd());
    }
  }
}

// Called from the notification thread, so it touches no page. It posts a message, and the reload
// happens on the thread that owns the tray window.
void Zm5_MainWnd::ReloadHook() {
  Zm5_App* app = RunningApp();
  if (const HWND tray = app != nullptr ? app->TrayIcon().GetSafeHwnd() : nullptr) {
    PostMessageW(tray, WM_ZM_RELOAD_ENGINE_LANGUAGE, 0, 0);
  }
}

BOOL Zm5_MainWnd::PreTranslateMessage(MSG* message) {
  // The animation's timer ticks ten times a second: the tray is the application's own member, not looked up.
  if (message->message == WM_TIMER && (message->wParam == kTrayAnimationTimer || message->wParam == kTrayRetryTimer)) {
    Zm5_App* app = RunningApp();
    // FALSE lets the message loop dispatch the timer message in the normal way when there is no
    // tray to take it.
    return app != nullptr && app->TrayIcon().GetSafeHwnd() != nullptr ? app->TrayIcon().PreTranslateMessage(message)
                                                                      : FALSE;
  }
  if (GetHwnd() == nullptr) {
    return FALSE;
  }
  return Zm5_Frame::PreTranslateMessage(message);
}

BOOL Zm5_MainWnd::OnInitDialog() {
  Zm5_Frame::OnInitDialog();
  if (Zm5_App* app = RunningApp()) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->Icons().ForSize(ICON_BIG)));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->Icons().ForSize(ICON_SMALL)));
  }
  return TRUE;
}

bool Zm5_MainWnd::Validate(HELEMENT) { return true; }

void Zm5_MainWnd::TrimWorkingSet() {
  // Windows takes -1 for both limits as a request to empty the working set; pages are brought back
  // into memory as they are touched again.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void Zm5_MainWnd::OnCommandClose(ZmHtm_Command&) {
  // ShowExistingWindow measures from this tick to choose between the old page and the status page.
  m_closedTick = GetTickCount();
  if (IZemroCore* core = RunningEngineCore()) {
    FlushUiStats(*core);
  }
  TrimWorkingSet();
  if (element contents = GetElementW(u"contents"); contents.is_valid()) {
    // Saving has to come before the body is destroyed, since the state is read from the page's
    // elements.
    PageStateSaver(ContentsPage()).Save(contents);
    if (element body = FindFirstMatchingDeep(contents, u"body"); body.is_valid()) {
      body.destroy();
    }
  }
  Zm5_App* app = RunningApp();
  if (app != nullptr) {
    app->DeleteSessionCookies();
  }
  if (IZemroCore* core = RunningEngineCore();
      core != nullptr &&
      (ReadsNonZero(*core, settings_keys::kShowDropbox) || ReadsNonZero(*core, settings_keys::kShowGoogleDrive))) {
    // The updates run on a worker thread so that closing does not wait for them. One nonzero
    // setting is enough to start both.
    PostWorkerTask([core] {
      core->UpdateGoogleDriveOffer(0);
      core->UpdateDropboxOffer(0);
    });
  }
  OnCancel();
}

// Every close comes here: the caption's close button, Alt+F4 and the window manager's close request.
void Zm5_MainWnd::OnCancel() {
  Zm5_Frame::OnCancel();
  // Checked after the normal close, so the unlocked area has been released by then, whether the
  // program goes on or ends.
  if (!shell::NotificationAreaPresent()) {
    EndWithoutTray(RunningApp());
  }
}

void Zm5_MainWnd::OnCommandMinimize(ZmHtm_Command&) {
  TrimWorkingSet();
  ShowWindow(SW_MINIMIZE);
  ZmAppContext* context = RunningApp();
  // Minimizing gives up the unlock as closing does, and likewise just when it is this frame that
  // holds it.
  if (context != nullptr && context->UnlockedAreas() == static_cast<UINT>(frameId)) {
    context->SetUnlockedAreas(0);
  }
}

void Zm5_MainWnd::SetInactive(bool inactive) {
  if (inactive) {
    element subMenu = FindElementInFrames(GetElementW(u"menu-bar"), u"popup.sub_menu:popup");
    if (subMenu.is_valid()) {
      // The hide timer is cancelled first so that it cannot fire later for a popup that is already
      // hidden.
      ZmBehav_TaskBar::CancelHideTimer(subMenu);
      subMenu.hide_popup();
    }
  }
  // A frameless window has its caption drawn by the page, so the page has to be told about the
  // inactive state through the attribute.
  if ((WindowFlags() & kDialogFrameless) != 0) {
    SetAttributeWhen(GetElementW(u"body"), inactive, "na");
    SetAttributeWhen(GetElementW(u"taskbar"), inactive, "na");
  }
  Zm5_Frame::SetInactive(inactive);
}

BOOL Zm5_MainWnd::handle_key(HELEMENT element, KEY_PARAMS& params) {
  // Enter in an editable field saves the bound values of the whole page, not just of that field.
  // TRUE consumes the key, so it does not go on to the base class.
  if (params.cmd == KEY_DOWN && params.key_code == kEnterKey &&
      IsEditableElement(htmlayout::dom::element(params.target))) {
    SaveBoundValues(GetRootElement(), 0);
    return TRUE;
  }
  return Zm5_Frame::handle_key(element, params);
}

BOOL Zm5_MainWnd::handle_focus(HELEMENT element, FOCUS_PARAMS& params) {
  const htmlayout::dom::element focused(params.target);
  // The target is the element losing the focus. A field without the RW attribute is not written
  // back and takes the base class's way.
  if (params.cmd == (FOCUS_LOST | SINKING) && IsEditableElement(focused) && focused.get_attribute("RW") != nullptr) {
    OnBoundValueChanged(params.target);
    return TRUE;
  }
  return Zm5_Frame::handle_focus(element, params);
}

// Saves a changed control when one of three notifications arrives. Button and value changes are
// taken on their way down to the target, a list selection once it has been handled. The answer is
// FALSE even after a save, so others still get to see the event.
BOOL Zm5_MainWnd::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& params) {
  const UINT code = params.cmd;
  if (code != (BUTTON_STATE_CHANGED | SINKING) && code != (kValueChangedEvent | SINKING) &&
      code != (SELECT_SELECTION_CHANGED | HANDLED)) {
    return Zm5_Frame::handle_event(element, params);
  }
  htmlayout::dom::element changed(params.heTarget);
  // A selection event can name an element inside the control, while RW is looked for on the
  // widget. The search goes up to the nearest one; if there is none, changed becomes invalid and
  // nothing is saved.
  if (code == (SELECT_SELECTION_CHANGED | HANDLED) && changed.is_valid() && !IsWidget(changed)) {
    changed = changed.find_nearest_parent(u"widget");
  }
  if (changed.is_valid() && changed.get_attribute("RW") != nullptr) {
    OnBoundValueChanged(changed);
  }
  return FALSE;
}

DWORD Zm5_MainWnd::SaveBoundValues(HELEMENT element, int flag) {
  const DWORD answer = ZmHtm_Base::SaveBoundValues(element, flag);
  // The engine is told before the page's enable and show rules run, so that the rules see the
  // settings already in effect.
  OnBoundValueSaved();
  ApplyEnableShowWhen(nullptr, 1);
  return answer;
}

// The page names the part of the engine it edits in its body's zm_provider attribute. Firewall is
// committed through its own interface; another name is looked up as a provider, which then reloads
// its settings. A page without the attribute, or a name with no provider, needs nothing further.
void Zm5_MainWnd::OnBoundValueSaved() {
  const element contents = GetElementW(u"contents");
  const element body = contents.is_valid() ? FindFirstMatchingDeep(contents, u"body") : element();
  const char16_t* provider = body.is_valid() ? body.get_attribute("zm_provider") : nullptr;
  ZmAppContext* context = RunningApp();
  if (provider == nullptr || context == nullptr || context->Core() == nullptr) {
    return;
  }
  if (std::u16string_view(provider) == u"Firewall") {
    if (IZemroFirewall* firewall = context->Firewall()) {
      firewall->CommitChanges();
    }
  } else if (IZemroProvider* shield = context->Core()->GetProvider(provider)) {
    shield->ReloadSettings();
  }
}

void Zm5_MainWnd::SendNotification(AppEvent event, LPARAM value) {
  Zm5_Frame::SendNotification(event, value);
  if (event == AppEvent::kStatusChanged) {
    FollowEngineState();
  } else if (event == AppEvent::kProtectionChanged) {
    // The values are loaded before the enable and show rules are applied, since the rules would
    // otherwise judge the page by its old values.
    ZmHtm_Base::LoadBoundValues(GetRootElement(), 1);
    ApplyEnableShowWhen(nullptr, 1);
    ApplyAppearance();
  } else if (event == AppEvent::kCustomLogoChanged) {
    UpdateCustomLogo();
  }
}

void Zm5_MainWnd::FollowEngineState() {
  IZemroCore* core = RunningEngineCore();
  // Leaving here does not touch lastRunning_, so a change that came while the window was hidden is
  // still noticed at the first status event after it is shown.
  if (!IsDocumentComplete() || GetHwnd() == nullptr || m_hWnd == nullptr || !IsWindowVisible() || core == nullptr) {
    return;
  }
  EngineStatusRecord status{};
  core->GetStatus(reinterpret_cast<BYTE*>(&status), sizeof status);
  // The flag says stopped, so its absence means running. The record starts zeroed and reads as
  // running if the call writes nothing.
  const bool running = (status.flags & kStatusServiceStopped) == 0;
  // The first state is just recorded. If it was running and the next is stopped, the status page
  // is shown; when the engine runs again, the page then current is loaded anew.
  if (running != lastRunning_ && !firstEngineState_) {
    if (!running || ContentsPage().empty()) {
      // With the tab empty, ShowTab skips the tab selection and forces the page alone.
      m_currentTab.clear();
      SetInitPageParams(u"", u"");
      SetContentsPage(kStatusPage);
    }
    ShowTab(m_currentTab, ContentsPage(), true);
  }
  lastRunning_ = running;
  firstEngineState_ = false;
}

LRESULT Zm5_MainWnd::OnDocumentComplete(UINT uid) {
  const element root = GetRootElement();
  // Documents inside frames complete here too; the steps below are for the window's own top
  // document.
  if (!root.is_valid() || root.get_element_uid() != uid) {
    return Zm5_Frame::OnDocumentComplete(uid);
  }
  TrackPage(ContentsPage());
  ShowTab(m_currentTab, ContentsPage(), m_forceLoad);
  const LRESULT answer = Zm5_Frame::OnDocumentComplete(uid);
  // The window stays hidden until its contents are loaded, so that it does not appear empty.
  if (!IsWindowVisible() && HasLoadedContents()) {
    ShowWindow(SW_SHOW);
    UpdateWindow();
  }
  return answer;
}

void Zm5_MainWnd::OnDocumentLoaded(UINT uid) {
  const element document = element::element_by_uid(GetHwnd(), uid);
  const element frame = document.is_valid() ? document.parent() : element();
  if (frame.is_valid() && frame.test(u"#upsell_frame")) {
    // The base class is left out on purpose for this frame: its document is sized here and gets no
    // further handling.
    FitUpsellDocument(document);
    return;
  }
  Zm5_Frame::OnDocumentLoaded(uid);
}

// The offer's document takes the height its body needs at its narrowest, so the slot shows it whole.
void Zm5_MainWnd::FitUpsellDocument(const element& document) {
  // An element object is a handle, so this copy changes the same document; it exists because the
  // parameter is const and the setters are not.
  element sized = document;
  const element body = FindFirstMatchingDeep(document, u"body");
  INT minWidth = 0;
  INT maxWidth = 0;
  INT height = 0;
  // The minimum width is needed first, as the height is measured at that width. If there is no
  // body or the measuring fails, the height stays 0 and is written as 0px; a height of 140 is
  // written as 140px.
  if (body.is_valid() && HTMLayoutGetElementIntrinsicWidths(body, &minWidth, &maxWidth) == HLDOM_OK) {
    HTMLayoutGetElementIntrinsicHeight(body, minWidth, &height);
  }
  sized.set_style_attribute("width", u"100%");
  sized.set_style_attribute("height", crt::FormatW(u"%dpx", height).c_str());
  // Made visible after the sizes are set, so that the slot does not show the document at its old
  // size.
  if (element slot = GetElementW(u"upsell_slot"); slot.is_valid()) {
    slot.set_style_attribute("visibility", u"visible");
  }
  if (element root = GetRootElement(); root.is_valid()) {
    root.update();
  }
}

DWORD Zm5_MainWnd::OnContentLoaded(UINT uid) {
  const DWORD answer = Zm5_Frame::OnContentLoaded(uid);
  // Without the engine, or when the base class has already answered, the main document and the
  // menu bar are left as loaded.
  if (answer != 0 || RunningEngineCore() == nullptr) {
    return answer;
  }
  const element loaded = element::element_by_uid(GetHwnd(), uid);
  if (!loaded.is_valid()) {
    return answer;
  }
  const element parent = loaded.parent();
  // No parent means the window's own top document. A document held by the tasks element brings the
  // menu, whose width is then adjusted.
  if (!parent.is_valid()) {
    SetUpMainDocument();
  } else if (parent.test(u"#tasks")) {
    AdjustMenuBarWidth();
  }
  return answer;
}

// Keeps the user from making the window smaller than its page needs: the root's minimum width, and
// the height the root has at that width.
void Zm5_MainWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  LONG width = kMinimumWidthWithoutRoot;
  LONG height = kMinimumHeightWithoutRoot;
  if (const element root = GetRootElement(); root.is_valid()) {
    INT minWidth = 0;
    INT maxWidth = 0;
    INT rootHeight = 0;
    HTMLayoutGetElementIntrinsicWidths(root, &minWidth, &maxWidth);
    HTMLayoutGetElementIntrinsicHeight(root, minWidth, &rootHeight);
    width = minWidth;
    height = rootHeight;
  }
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  // The minimum must not exceed the screen. In a work area of 800 by 560, the fallback width 795
  // is within 796 and stays, while the height 560 is cut to 556.
  info->ptMinTrackSize.x = std::min(width, workArea.right - workArea.left - kWorkAreaMargin);
  info->ptMinTrackSize.y = std::min(height, workArea.bottom - workArea.top - kWorkAreaMargin);
  // The message can arrive while the window is still being created; Default is left out until the
  // handle is known.
  if (m_hWnd != nullptr) {
    Default();
  }
}

LRESULT Zm5_MainWnd::OnNcHitTest(CPoint point) {
  RECT window{};
  GetWindowRect(&window);
  // The point comes in screen coordinates and the elements are tested in the window's own: with
  // the window at 500, 300, a hit at 510, 320 becomes 10, 20.
  const int x = point.x - window.left;
  const int y = point.y - window.top;
  for (const char16_t* id : kCaptionControls) {
    if (IsPointInElement(GetElementW(id), x, y)) {
      // The default answer keeps the press a click for the page; a point outside these elements
      // goes to the dialog's own test, which decides about dragging.
      return Default();
    }
  }
  return ZmHtm_Dialog::OnNcHitTest(point);
}

// Any window may count an event here; an index outside the table is ignored.
LRESULT Zm5_MainWnd::OnUiCounter(WPARAM, LPARAM counter) {
  // The cast is to an unsigned type, so a negative index becomes a very large one and falls
  // outside the table too.
  IncrementUiCounterAt(static_cast<ULONG_PTR>(counter));
  return 0;
}
