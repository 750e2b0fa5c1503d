/*
 * Connects an HTML engine window to the program: it loads a page, answers the engine's
 * notifications and passes element events on to commands, bound values and conditions. AttachHtml
 * makes or drops the own child window, installs the callback and the event handler, then loads the
 * page. The engine calls back through NotificationCallback, whose handlers create controls,
 * deliver data and prepare loaded documents. Application events reach subscribed elements only
 * after OnDocumentComplete has set documentComplete_. The handlers sit on the window that GetHwnd
 * names, and engineWindow_ remembers it so that they can be taken off again.
 */
#include "htmlui/windows/ZmHtm_Base.h"

#include <algorithm>
#include <memory>
#include <string>

#include "browser/interfaces/CefWindowParams.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmApp.h"
#include "htmlui/accessibility/AccessibleFocusEvents.h"
#include "htmlui/commands/HtmlCommandDispatch.h"
#include "htmlui/commands/HtmlScriptingMethods.h"
#include "htmlui/commands/UiEventTracer.h"
#include "htmlui/dialogs/ZmHtm_DialogBar.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/EnableShowConditions.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/LocalizeElements.h"
#include "htmlui/resources/ModuleResourceBytes.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ChildControlIds.h"
#include "htmlui/windows/ComboPopupEvents.h"
#include "htmlui/windows/FlashForElement.h"
#include "htmlui/windows/HostFlash.h"
#include "htmlui/windows/PageStateSaver.h"
#include "htmlui/windows/PushChartForElement.h"
#include "htmlui/windows/ZmHtm_Child.h"
#include "modules/Modules.h"
#include "notify/core/CMessage.h"
#include "notify/core/UiPostQueue.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

constexpr UINT kHtmlWindowEvents = HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;
constexpr UINT kInitialUpdateMessage = 0x364;
// The length of "IDR_HTM_", which WithoutPrefix cuts off.
constexpr size_t kPageNameOffset = 8;
constexpr size_t kHtmlTextCapacity = 256;
constexpr UINT kClearTypeSmoothing = 3;
constexpr std::u16string_view kResourcePrefix = u"IDR_HTM_";
constexpr std::u16string_view kResourceScheme = u"res:";
// Hits for the web-analytics service never go into the remote-content cache.
constexpr std::u16string_view kAnalyticsHost = u"google-analytics.com";

std::u16string WithResourceScheme(std::u16string_view url) {
  std::u16string result(url);
  // Each search resumes behind the inserted "res:", so "IDR_HTM_MAIN" becomes "res:MAIN" and a
  // further prefix in the same text is replaced too.
  for (size_t at = result.find(kResourcePrefix); at != std::u16string::npos;
       at = result.find(kResourcePrefix, at + kResourceScheme.size())) {
    result.replace(at, kResourcePrefix.size(), kResourceScheme);
  }
  return result;
}

std::u16string WithoutPrefix(std::u16string_view url) {
  // Cuts eight characters without looking at them: "IDR_HTM_MAIN" gives "MAIN". The min keeps
  // substr from throwing on text shorter than that, which gives an empty name.
  return std::u16string(url.substr(std::min(kPageNameOffset, url.size())));
}

ZmConfigFactory* ValueAdapterFactory() {
  ZmApp* app = GetZmApp();
  return app != nullptr ? app->GetValueAdapterFactory() : nullptr;
}

std::u16string AttributeText(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

// In-place content is written between backquotes in the mark-up; one at each end goes.
std::string WithoutBackquotes(std::string content) {
  if (content.starts_with('`')) {
    content.erase(0, 1);
  }
  // A text of a single backquote is already empty here, and ends_with then finds nothing to
  // remove.
  if (content.ends_with('`')) {
    content.pop_back();
  }
  return content;
}

std::u16string Decimal(long long number) { return crt::Utf8ToUtf16(std::to_string(number)); }

htmlayout::dom::element ElementByUid(HWND window, UINT uid) {
  return htmlayout::dom::element::element_by_uid(window, uid);
}

// Values and states a page's conditions may read changed.
bool ChangesConditions(UINT code) {
  return code == BUTTON_STATE_CHANGED || code == EDIT_VALUE_CHANGED || code == SELECT_SELECTION_CHANGED ||
         code == UI_STATE_CHANGED;
}

// The edit fields' shared context menu is written with language-string numbers.
void LocalizeEditMenu(HELEMENT menu) {
  const char16_t* id = menu != nullptr ? htmlayout::dom::element(menu).get_attribute("id") : nullptr;
  if (id != nullptr && std::u16string_view(id) == u"behavior_edit_menu") {
    LocalizeElements(menu);
  }
}

}  // namespace

ZmHtm_Base::ZmHtm_Base() : event_handler(kHtmlWindowEvents) {
  htmlText_.reserve(kHtmlTextCapacity);
  if (ZmApp* app = GetZmApp()) {
    // FromHwnd searches the application's list, so a window that is not entered here cannot be
    // found by its handle.
    app->AddHtmlWindow(this);
  }
}

ZmHtm_Base::~ZmHtm_Base() {
  // The order matters: the engine holds raw pointers to this object, so they are taken out while
  // the window still exists, and only then is the own child window given up.
  ForgetEngineWindow();
  childWindow_.reset();
  if (ZmApp* app = GetZmApp()) {
    app->RemoveHtmlWindow(this);
  }
}

bool ZmHtm_Base::LoadHtml(LPCBYTE html, UINT size) { return HTMLayoutLoadHtml(GetHwnd(), html, size) != FALSE; }

bool ZmHtm_Base::LoadUrl(std::u16string_view url, HMODULE) {
  const std::u16string resourceUrl = WithResourceScheme(url);
  ResLoader page(resourceUrl.c_str(), HLRT_DATA_HTML, nullptr);
  // A page without content changes nothing: the previous page name and address stay in place.
  if (!page.HasContent()) {
    return false;
  }
  // For "IDR_HTM_MAIN" the name becomes "MAIN" while pageUrl_ keeps the whole text, which GetArg
  // and SetArg use as their default key. Both are set before the load because the engine can call
  // back while it runs.
  pageName_ = url.find(kResourcePrefix) != std::u16string_view::npos ? WithoutPrefix(url) : std::u16string(url);
  pageUrl_ = url;
  return LoadHtml(page.Content(), page.ContentSize());
}

bool ZmHtm_Base::RedirectUrl(const NMHL_LOAD_DATA&, std::u16string&) { return false; }

void ZmHtm_Base::SendNotification(AppEvent event, LPARAM) {
  if (documentComplete_ && GetHwnd() != nullptr) {
    SendToGroup(event, kGroupNotificationEvent, EventCode(event));
  }
}

void ZmHtm_Base::OnEngineNotification(UINT_PTR queueId) {
  if (!documentComplete_ || GetHwnd() == nullptr) {
    return;
  }
  // The number is tried as a queue entry first. If nothing is queued under it, the number itself
  // is the event code and goes out without a payload.
  const std::shared_ptr<CMessage> queued = UiPostQueue::Instance().Take(static_cast<uint32_t>(queueId));
  if (!queued) {
    SendNotification(static_cast<AppEvent>(queueId), 0);
    return;
  }
  const CMessage message(*queued);
  SendToGroup(static_cast<AppEvent>(message.Type()), kGroupMessageEvent, reinterpret_cast<UINT_PTR>(&message));
}

void ZmHtm_Base::SendToGroup(AppEvent group, UINT event, UINT_PTR reason) {
  // Ids are looked up anew for each sending, since the page may have changed after the
  // subscription, and ids without an element are passed over. Members returns a copy, so a handler
  // may subscribe or unsubscribe during the loop.
  for (const std::u16string& id : groups_.Members(group)) {
    const htmlayout::dom::element element = GetElementByIdInWindow(GetHwnd(), id);
    if (element.is_valid()) {
      BOOL handled = FALSE;
      HTMLayoutSendEvent(element, event, element, reason, &handled);
    }
  }
}

// Text given through SetHtmlText takes precedence over pageUrl, and pageUrl_ then stays as it was.
// A missing page or style sheet only shows in the answer; the remaining steps still run.
DWORD ZmHtm_Base::AttachHtml(std::u16string_view pageUrl, LPCWSTR styleResource, bool ownChild, HWND parent) {
  if (!ownChild) {
    childWindow_.reset();
  } else if (!childWindow_) {
    // An own child that exists already is kept, so its handle stays the same from page to page.
    CreateChildWindow(parent);
  }
  HWND html = GetHwnd();
  // Has to come before the load, as the engine asks for controls and data while it loads.
  InstallEngineHandlers(html);
  DWORD answer = ERROR_SUCCESS;
  if (HasHtmlText()) {
    LoadHtml(reinterpret_cast<LPCBYTE>(htmlText_.data()), static_cast<UINT>(htmlText_.size()));
  } else if (!LoadUrl(pageUrl, htmlui::ResourceModules().common.Module())) {
    answer = kHtmlResourceMissing;
  }
  if (styleResource != nullptr && !ApplyStyleResource(styleResource)) {
    answer = kHtmlResourceMissing;
  }
  HTMLayoutSetOption(html, HTMLAYOUT_SMOOTH_SCROLL, 0);
  HTMLayoutSetOption(html, HTMLAYOUT_FONT_SMOOTHING, kClearTypeSmoothing);
  return answer;
}

void ZmHtm_Base::CreateChildWindow(HWND parent) {
  auto child = std::make_unique<ZmHtm_Wnd>();
  if (!child->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kHtmlChildWindowId)))) {
    // childWindow_ stays empty, so GetHwnd keeps answering null.
    return;
  }
  // While this message is handled, childWindow_ is still empty and GetHwnd does not yet name the
  // new window.
  child->SendMessage(kInitialUpdateMessage);
  childWindow_ = std::move(child);
}

void ZmHtm_Base::InstallEngineHandlers(HWND html) {
  if (html != engineWindow_) {
    // When the page moves to another window, the old one must lose its pointers to this object
    // before engineWindow_ is overwritten and its handle forgotten.
    ForgetEngineWindow();
  }
  engineWindow_ = html;
  HTMLayoutSetCallback(html, &ZmHtm_Base::NotificationCallback, this);
  // The engine identifies a handler by procedure and tag together. The tag is the event_handler
  // pointer, which can differ from the object's own address, so ForgetEngineWindow converts it in
  // the same way.
  event_handler* handler = this;
  // Attaching the page again must not hear every event twice.
  HTMLayoutWindowDetachEventHandler(html, &event_handler::element_proc, handler);
  HTMLayoutWindowAttachEventHandler(html, &event_handler::element_proc, handler, subscribed_to);
}

// An owner's window may outlive this object: its engine must not call back into it.
void ZmHtm_Base::ForgetEngineWindow() {
  if (engineWindow_ != nullptr && IsWindow(engineWindow_)) {
    HTMLayoutSetCallback(engineWindow_, nullptr, nullptr);
    HTMLayoutWindowDetachEventHandler(engineWindow_, &event_handler::element_proc, static_cast<event_handler*>(this));
  }
  engineWindow_ = nullptr;
}

bool ZmHtm_Base::ApplyStyleResource(LPCWSTR name) {
  const std::optional<std::string_view> sheet =
      htmlui::ModuleResourceBytes(htmlui::ResourceModules().common.Module(), name, RT_HTML);
  if (!sheet) {
    return false;
  }
  ZmApp* app = GetZmApp();
  const std::u16string devFolder = app != nullptr ? app->GetDevResourcePath() : std::u16string();
  // Relative addresses in the sheet are resolved against this: folder "C:\res" and name "main.css"
  // give "C:\res\main.css".
  const std::u16string baseUrl = crt::FormatW(u"%s\\%s", devFolder.c_str(), name);
  return HTMLayoutSetCSS(GetHwnd(), reinterpret_cast<LPCBYTE>(sheet->data()), static_cast<UINT>(sheet->size()),
                         baseUrl.c_str(), u"screen") != FALSE;
}

void ZmHtm_Base::Localize(HELEMENT element) {
  // Null stands for the whole document, as it does in ApplyThemeId and ApplyEnableShowWhen.
  LocalizeElements(element != nullptr ? element : static_cast<HELEMENT>(GetRootElement()));
}

// Writes the theme's number as decimal text on a single element: "#body" if there is one, else
// "#caption". With no theme loaded, or with number 0, the attribute is not touched.
void ZmHtm_Base::ApplyThemeId(HELEMENT element) {
  const htmlayout::dom::element scope = element != nullptr ? htmlayout::dom::element(element) : GetRootElement();
  if (!scope.is_valid()) {
    return;
  }
  htmlayout::dom::element target = FindFirstMatchingDeep(scope, u"#body");
  if (!target.is_valid()) {
    target = FindFirstMatchingDeep(scope, u"#caption");
  }
  const ThemeResDll& theme = htmlui::ResourceModules().theme;
  if (target.is_valid() && theme.IsLoaded() && theme.GetThemeId() != 0) {
    target.set_attribute("themeid", Decimal(theme.GetThemeId()).c_str());
  }
}

// The element's "type" picks the window to make. The return value is 0 in every case; the engine
// learns the result from outControlHwnd, which this method leaves alone when nothing was created,
// so the discard value of the Flash branch survives.
LRESULT ZmHtm_Base::OnCreateControl(NMHL_CREATE_CONTROL& record) {
  htmlayout::dom::element element(record.helement);
  const char16_t* type = element.get_attribute("type");
  if (type == nullptr) {
    return 0;
  }
  const std::u16string_view windowClass(type);
  CWnd* created = nullptr;
  if (windowClass == u"ZmHtm_Child") {
    created = CreateNestedHtmlWindow(element);
  } else if (windowClass == u"CKdwPushChart") {
    created = CreatePushChartForElement(GetHwnd());
  } else if (windowClass == u"Chromium") {
    created = CreateChromiumWindowFor(element);
  } else if (windowClass == u"CShockwaveFlash") {
    created = CreateFlashForElement(GetHwnd(), element, record);
  } else if (windowClass == u"ZmHtm_DialogBar") {
    // Prepared and given up at once: the bar opens no window.
    ZmHtm_DialogBar(element, *this).Prepare();
  }
  if (created != nullptr) {
    record.outControlHwnd = created->GetSafeHwnd();
    // The object's address is written as decimal text, so 0x1000 becomes "4096". It is of use only
    // while the window object lives.
    element.set_attribute("p", Decimal(static_cast<long long>(reinterpret_cast<uintptr_t>(created))).c_str());
  }
  return 0;
}

CWnd* ZmHtm_Base::CreateNestedHtmlWindow(const htmlayout::dom::element& element) {
  auto child = std::make_unique<ZmHtm_Child>();
  if (!child->CreateChild(GetHwnd(), htmlui::NextChildControlId())) {
    return nullptr;
  }
  // Up to here a failed creation deletes the object; from here on the unique_ptr no longer owns
  // it.
  ZmHtm_Child* nested = child.release();
  nested->SendMessage(kInitialUpdateMessage);
  const char16_t* page = element.get_attribute("html");
  // With ownChild false, no further child window is made for the nested page. An element without
  // "html" passes an empty address.
  nested->AttachHtml(page != nullptr ? page : u"", nullptr, false, nullptr);
  return nested;
}

CWnd* ZmHtm_Base::CreateChromiumWindowFor(const htmlayout::dom::element& element) {
  ZmApp* app = GetZmApp();
  if (app == nullptr) {
    return nullptr;
  }
  CefWindowParams params;
  // AttributeText turns a missing attribute into an empty string, so no null pointer reaches the
  // parameters.
  params.url = AttributeText(element, "url");
  params.className = AttributeText(element, "className");
  params.id = AttributeText(element, "id");
  params.loading = crt::Utf16ToUtf8(AttributeText(element, "loading"));
  params.offline = crt::Utf16ToUtf8(AttributeText(element, "offline"));
  params.content = WithoutBackquotes(crt::Utf16ToUtf8(AttributeText(element, "content")));
  params.parent = GetHwnd();
  return app->CreateChromiumWindow(params);
}

LRESULT ZmHtm_Base::OnControlCreated(NMHL_CREATE_CONTROL& record) {
  htmlayout::dom::element element(record.helement);
  const char16_t* controlId = element.get_attribute("controlId");
  if (controlId != nullptr && record.outControlHwnd != nullptr) {
    // Replaces the id the window was created with by the page's own "controlId". Elements without
    // that attribute keep the run-time id from NextChildControlId.
    SetWindowLongW(record.outControlHwnd, GWL_ID, crt::LeadingInt32(controlId));
  }
  return 0;
}

LRESULT ZmHtm_Base::OnDestroyControl(NMHL_DESTROY_CONTROL& record) {
  // The control may be gone already, for example when its parent window was destroyed first.
  if (record.inoutControlHwnd != nullptr && IsWindow(record.inoutControlHwnd)) {
    CWnd::FromHandle(record.inoutControlHwnd)->DestroyWindow();
  }
  return 0;
}

LRESULT ZmHtm_Base::OnLoadData(NMHL_LOAD_DATA& request) {
  const std::u16string requested(request.uri);
  std::u16string replacement;
  // A redirect changes only where the data comes from. It is still delivered under request.uri,
  // the address the engine is waiting for.
  const std::u16string& loadedUrl = RedirectUrl(request, replacement) ? replacement : requested;
  ResLoader resource(loadedUrl.c_str(), request.dataType, nullptr);
  if (resource.HasContent()) {
    return HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, resource.Content(), resource.ContentSize())
               ? LOAD_OK
               : LOAD_DISCARD;
  }
  bool failed = false;
  AnswerFromRemoteCache(request, failed);
  // LOAD_OK covers both a delivered cached copy and no copy at all, in which case the engine
  // fetches the address itself. Only a copy that could not be delivered discards the request.
  return failed ? LOAD_DISCARD : LOAD_OK;
}

// True means that a cached copy was found, with `failed` telling whether the engine refused it. On
// ERROR_NO_MORE_ITEMS or ERROR_CONTEXT_EXPIRED the address is noted, so that OnDataLoaded stores
// the coming download; after other errors nothing is noted.
bool ZmHtm_Base::AnswerFromRemoteCache(NMHL_LOAD_DATA& request, bool& failed) {
  ZmApp* app = GetZmApp();
  if (app == nullptr) {
    return false;
  }
  std::unique_ptr<BYTE[]> cached;
  DWORD size = 0;
  const DWORD read = app->ReadRemoteCache(request.uri, &cached, &size);
  if (read == ERROR_SUCCESS) {
    failed = !HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, cached.get(), size);
    return true;
  }
  if (read == ERROR_NO_MORE_ITEMS || read == ERROR_CONTEXT_EXPIRED) {
    const std::u16string_view url(request.uri);
    // Addresses in the registry of requested urls are left out as well, so OnDataLoaded does not
    // write them to the cache.
    if (!htmlui::GetRequestedUrlRegistry().Contains(url) && url.find(kAnalyticsHost) == std::u16string_view::npos) {
      pendingRemoteDownloads_.emplace(url);
    }
  }
  return false;
}

LRESULT ZmHtm_Base::OnDataLoaded(NMHL_DATA_LOADED& record) {
  ZmApp* app = GetZmApp();
  if (app == nullptr || record.uri == nullptr || record.data == nullptr) {
    return 0;
  }
  const auto pending = pendingRemoteDownloads_.find(std::u16string(record.uri));
  // Only addresses noted by AnswerFromRemoteCache are stored. A failed write keeps the entry, so
  // the next download of the same address is tried again.
  if (pending != pendingRemoteDownloads_.end() &&
      app->WriteRemoteCache(record.uri, static_cast<const BYTE*>(record.data), record.dataSize) == ERROR_SUCCESS) {
    pendingRemoteDownloads_.erase(pending);
  }
  return 0;
}

void ZmHtm_Base::OnDocumentLoaded(UINT uid) {
  // Comes before the event, so behaviours that receive it find the texts localized and the bound
  // values loaded.
  OnContentLoaded(uid);
  const htmlayout::dom::element root = ElementByUid(GetHwnd(), uid);
  const htmlayout::dom::element body = FindFirstMatchingDeep(root, u"body");
  if (body.is_valid()) {
    BOOL handled = FALSE;
    HTMLayoutSendEvent(body, kDocumentLoadedEvent, body, 0, &handled);
  }
}

DWORD ZmHtm_Base::OnContentLoaded(UINT uid) {
  const htmlayout::dom::element element = ElementByUid(GetHwnd(), uid);
  // The engine names the document by a uid, which may no longer lead to an element.
  if (!element.is_valid()) {
    return ERROR_INVALID_HANDLE;
  }
  ApplyThemeId(element);
  Localize(element);
  LoadBoundValues(element, 0);
  // Has to follow LoadBoundValues, because conditions may read the values just loaded.
  ApplyEnableShowWhen(element, 0);
  HostFlash(*this);
  NotifyAccessibleFocus();
  // Announces the new content to accessibility clients, with the root element's uid as the object
  // id.
  NotifyWinEvent(EVENT_OBJECT_CREATE, GetHwnd(), static_cast<LONG>(GetRootElement().get_element_uid()), CHILDID_SELF);
  return ERROR_SUCCESS;
}

LRESULT ZmHtm_Base::OnDocumentComplete(UINT uid) {
  const htmlayout::dom::element root = ElementByUid(GetHwnd(), uid);
  // A root with a parent belongs to a document inside a frame. Only the outermost one completes
  // the page and opens it for application events.
  if (!root.is_valid() || root.parent().is_valid()) {
    return 0;
  }
  MarkLanguageOnRoot(root);
  ZmApp* app = GetZmApp();
  if (app != nullptr && app->UseLocalizedLogo(false)) {
    htmlayout::dom::element body = FindFirstMatchingDeep(root, u"body");
    if (body.is_valid()) {
      body.set_attribute("localized_logo", u"");
    }
  }
  // The attributes set above can change styles and layout, so the document is brought up to date
  // before FitChildToDocument measures it.
  HTMLayoutUpdateElement(root, TRUE);
  documentComplete_ = true;
  if (childWindow_) {
    childWindow_->SetDocumentComplete();
    FitChildToDocument();
  }
  return 0;
}

void ZmHtm_Base::FitChildToDocument() {
  HWND child = childWindow_->GetSafeHwnd();
  const UINT width = HTMLayoutGetMinWidth(child);
  // The height depends on the width at which the text wraps, so the minimum width is asked for
  // first and passed in.
  const UINT height = HTMLayoutGetMinHeight(child, width);
  childWindow_->SetWindowPos(nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZmHtm_Base::MarkLanguageOnRoot(const htmlayout::dom::element& root) {
  const DWORD language = htmlui::UiLanguageId();
  htmlayout::dom::element marked = root;
  marked.set_attribute("dir", htmlui::IsRightToLeftLanguage(language) ? u"rtl" : u"ltr");
  // The number is written in decimal, such as "1033", and not as a tag such as "en-US"; style
  // rules that select on it have to use the number.
  marked.set_attribute("lang", Decimal(language).c_str());
}

LRESULT ZmHtm_Base::OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) {
  ZmApp* app = GetZmApp();
  auto* handler = app != nullptr && record.behaviorName != nullptr
                      ? dynamic_cast<event_handler*>(app->FindBehavior(record.behaviorName, record.element))
                      : nullptr;
  if (handler != nullptr) {
    record.elementProc = &event_handler::element_proc;
    record.elementTag = handler;
    record.elementEvents = handler->subscribed_to;
  }
  return 0;
}

bool ZmHtm_Base::HandleHtmlCommand(ZmHtm_Command&) { return false; }

LRESULT ZmHtm_Base::OnBehaviorCommand(WPARAM code, LPARAM record) {
  return htmlui::DispatchBehaviorCommand(*this, code, record);
}

// TRUE tells the engine that the event is dealt with, FALSE lets it travel on. Tracing comes first
// so that it also records events which a later branch consumes. The codes are compared whole,
// phase bits included, so a sinking event does not match the plain code.
BOOL ZmHtm_Base::handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS& params) {
  const ZmApp* application = GetZmApp();
  if (application != nullptr && application->uiEventTracing) {
    TrackElementEvent(params, GetPageUrl(params.heTarget));
  }
  if (params.cmd == BUTTON_CLICK || params.cmd == MENU_ITEM_CLICK) {
    return htmlui::DispatchClick(*this, params.heTarget) ? TRUE : FALSE;
  }
  if (ChangesConditions(params.cmd)) {
    ApplyEnableShowWhen(nullptr, 1);
    // Other handlers still have to hear about the change, so it is not consumed.
    return FALSE;
  }
  // The plain SELECT_SELECTION_CHANGED has left through the branch above; only one that another
  // handler already marked as handled arrives here.
  if (params.cmd == MENU_ITEM_ACTIVE || params.cmd == (SELECT_SELECTION_CHANGED | HANDLED)) {
    htmlui::AnnounceActiveItem(GetHwnd(), params.heTarget);
  }
  if (params.cmd == POPUP_READY || params.cmd == POPUP_DISMISSED) {
    AnnouncePopup(params.cmd == POPUP_READY ? EVENT_SYSTEM_MENUPOPUPSTART : EVENT_SYSTEM_MENUPOPUPEND, params.heTarget);
    // Only a dismissed popup can be consumed; a popup that opens is announced and travels on.
    return params.cmd == POPUP_DISMISSED && htmlui::ReleaseComboPopup(params.heTarget) ? TRUE : FALSE;
  }
  // The sinking phase runs from the root down to the target, so a combo entry is offered here
  // before the plain click would reach DispatchClick.
  if (params.cmd == (MENU_ITEM_CLICK | SINKING)) {
    return htmlui::ChooseComboEntry(params.heTarget) ? TRUE : FALSE;
  }
  // Setup comes before the menu is shown, in time to replace its string numbers with text.
  if (params.cmd == (CONTEXT_MENU_SETUP | SINKING)) {
    LocalizeEditMenu(params.heTarget);
  }
  return FALSE;
}

BOOL ZmHtm_Base::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  return htmlui::AnswerScriptingCall(*this, element, params) ? TRUE : FALSE;
}

void ZmHtm_Base::Reload() {}

void ZmHtm_Base::Subscribe(AppEvent event, HELEMENT element) {
  const char16_t* id = htmlayout::dom::element(element).get_attribute("id");
  if (id != nullptr) {
    // Only the id is kept, not the element, so an element rebuilt with the same id goes on
    // receiving the event. One without an id cannot subscribe.
    groups_.Subscribe(event, id);
  }
}

void ZmHtm_Base::Unsubscribe(HELEMENT element) {
  const char16_t* id = htmlayout::dom::element(element).get_attribute("id");
  if (id != nullptr) {
    // Entries are matched by text, so the element must still carry the id it had when it
    // subscribed.
    groups_.Unsubscribe(id);
  }
}

ZmHtm_Wnd* ZmHtm_Base::GetChildWnd() const { return childWindow_.get(); }

// Null as long as there is no own child window, which is why callers test the handle before
// sending.
HWND ZmHtm_Base::GetHwnd() const { return childWindow_ ? childWindow_->GetSafeHwnd() : nullptr; }

// An empty string and nullopt mean different things. If a page has only "a" set, asking for "b"
// gives nullopt; if the page has no arguments at all, or the name is empty, the answer is an empty
// string.
std::optional<std::u16string> ZmHtm_Base::GetArg(std::u16string_view name, const std::u16string* page) const {
  const auto arguments = pageArguments_.find(page != nullptr ? *page : pageUrl_);
  if (name.empty() || arguments == pageArguments_.end()) {
    return std::u16string();
  }
  const auto value = arguments->second.find(std::u16string(name));
  if (value == arguments->second.end()) {
    return std::nullopt;
  }
  return value->second;
}

void ZmHtm_Base::SetArg(std::u16string_view name, std::u16string_view value, const std::u16string* page) {
  if (name.empty()) {
    return;
  }
  // The first argument creates the page's table, after which GetArg answers nullopt for that
  // page's unset names. A repeated name overwrites its earlier value.
  pageArguments_[page != nullptr ? *page : pageUrl_][std::u16string(name)] = value;
}

DWORD ZmHtm_Base::SaveBoundValues(HELEMENT element, int flag) {
  DWORD answer = ERROR_SUCCESS;
  for (const htmlayout::dom::element& bound : htmlui::SelectInSubtree(element, 1, u"*[RW]")) {
    // One value that cannot be saved does not hold back the others. The answer is
    // kBoundValueNotSaved whatever the single error was, and elements that IsBoundValueSaved turns
    // down do not count as failures.
    if (htmlui::IsBoundValueSaved(bound) && SaveBoundValue(bound, flag) != ERROR_SUCCESS) {
      answer = htmlui::kBoundValueNotSaved;
    }
  }
  return answer;
}

DWORD ZmHtm_Base::SaveBoundValue(HELEMENT element, int) {
  return htmlui::SaveBoundValue(ValueAdapterFactory(), element, contextId_);
}

DWORD ZmHtm_Base::LoadBoundValues(HELEMENT element, int flag) {
  DWORD answer = ERROR_SUCCESS;
  for (const htmlayout::dom::element& bound : htmlui::SelectInSubtree(element, flag, u"*[RW]")) {
    // Unlike saving, this passes on the element's own error code. With several failures the last
    // one wins, and later successes do not clear it.
    if (const DWORD loaded = LoadBoundValue(bound)) {
      answer = loaded;
    }
  }
  return answer;
}

DWORD ZmHtm_Base::LoadBoundValue(HELEMENT element) {
  return htmlui::LoadBoundValue(ValueAdapterFactory(), element, contextId_);
}

DWORD ZmHtm_Base::SaveElementState(HELEMENT element) {
  // An element without a "REG" value is skipped silently. The answer is ERROR_SUCCESS either way,
  // here and in RestoreElementState.
  PageStateSaver(GetPageUrl(element)).SaveElement(element);
  return ERROR_SUCCESS;
}

DWORD ZmHtm_Base::RestoreElementState(HELEMENT element) {
  htmlayout::dom::element remembered(element);
  PageStateSaver(GetPageUrl(element)).RestoreElement(remembered);
  return ERROR_SUCCESS;
}

void ZmHtm_Base::OnBoundValueChanged(HELEMENT element) {
  // The save comes first, so that the conditions applied at the end can see the new value.
  SaveBoundValue(element, 0);
  OnBoundValueSaved();
  ApplyEnableShowWhen(nullptr, 1);
}

void ZmHtm_Base::ApplyEnableShowWhen(HELEMENT element, int flag) {
  const htmlayout::dom::element scope = element != nullptr ? htmlayout::dom::element(element) : GetRootElement();
  htmlui::ApplyEnableShowWhen(scope, flag, ValueAdapterFactory(), GetZmApp());
}

std::u16string ZmHtm_Base::GetPageUrl(HELEMENT) const { return pageUrl_; }

void ZmHtm_Base::OnBoundValueSaved() {}

htmlayout::dom::element ZmHtm_Base::GetRootElement() const { return htmlayout::dom::element::root_element(GetHwnd()); }

htmlayout::dom::element ZmHtm_Base::GetElementW(std::u16string_view id) const {
  // An id that starts with "0", such as "0" or "0abc", stands for the root element. An empty id
  // goes on to the ordinary search.
  if (!id.empty() && id.front() == u'0') {
    return GetRootElement();
  }
  return GetElementByIdInWindow(GetHwnd(), id);
}

htmlayout::dom::element ZmHtm_Base::GetElement(std::string_view id) const { return GetElementW(crt::Utf8ToUtf16(id)); }

HELEMENT ZmHtm_Base::FindElementHandle(std::u16string_view id) const { return GetElementW(id); }

std::u16string ZmHtm_Base::GetPageName() const { return WithoutPrefix(pageUrl_); }

ZmHtm_Base* ZmHtm_Base::FromHwnd(HWND window) {
  ZmApp* app = GetZmApp();
  if (app == nullptr || window == nullptr) {
    return nullptr;
  }
  // Matches on GetHwnd, so the handle has to be the HTML window itself and not one of the controls
  // inside it.
  return app->VisitHtmlWindows([window](ZmHtm_Base& html) { return html.GetHwnd() == window; });
}

// Copies the text but loads nothing; it takes effect at the next AttachHtml.
void ZmHtm_Base::SetHtmlText(std::string_view utf8) { htmlText_.assign(utf8); }

void ZmHtm_Base::SetContext(std::u16string_view type, std::u16string_view id) {
  contextType_ = type;
  // Each load and save of a bound value passes this id along, so the context has to be set before
  // AttachHtml loads the page.
  contextId_ = id;
}

void ZmHtm_Base::SetInitPageParams(std::u16string_view first, std::u16string_view second) {
  initPageParam1_ = first;
  initPageParam2_ = second;
}

LRESULT ZmHtm_Base::NotificationCallback(UINT message, WPARAM, LPARAM lParam, LPVOID param) {
  if (message != WM_NOTIFY || param == nullptr || lParam == 0) {
    return 0;
  }
  // `param` is the pointer that InstallEngineHandlers registered as a ZmHtm_Base, so it has to be
  // cast back to exactly that type.
  return static_cast<ZmHtm_Base*>(param)->DispatchEngineNotification(*reinterpret_cast<NMHDR*>(lParam));
}

LRESULT ZmHtm_Base::DispatchEngineNotification(NMHDR& header) {
  // The engine's records begin with the NMHDR, and the code tells which record it is. Each cast
  // below is valid only for its own code, so the pairs must stay together.
  switch (header.code) {
    case HLN_CREATE_CONTROL:
      return OnCreateControl(reinterpret_cast<NMHL_CREATE_CONTROL&>(header));
    case HLN_LOAD_DATA:
      return OnLoadData(reinterpret_cast<NMHL_LOAD_DATA&>(header));
    case HLN_CONTROL_CREATED:
      return OnControlCreated(reinterpret_cast<NMHL_CREATE_CONTROL&>(header));
    case HLN_DATA_LOADED:
      return OnDataLoaded(reinterpret_cast<NMHL_DATA_LOADED&>(header));
    case HLN_DOCUMENT_COMPLETE:
      return OnDocumentComplete(reinterpret_cast<NMHL_DOCUMENT_COMPLETE&>(header).elementUid);
    case HLN_DESTROY_CONTROL:
      return OnDestroyControl(reinterpret_cast<NMHL_DESTROY_CONTROL&>(header));
    case HLN_ATTACH_BEHAVIOR:
      return OnAttachBehavior(reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header));
    // Carries the same record as HLN_DOCUMENT_COMPLETE, with the uid of the loaded document's
    // root.
    case HLN_DOCUMENT_LOADED:
      OnDocumentLoaded(reinterpret_cast<NMHL_DOCUMENT_COMPLETE&>(header).elementUid);
      return 0;
    default:
      return 0;
  }
}
