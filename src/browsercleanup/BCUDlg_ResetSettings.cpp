/*
 * Builds the remote content's address, shows and sizes that content, and runs the clean-up it asks
 * for. The address is handed out through handle_scripting_call; once the content has loaded in its
 * frame, its body is kept in frameBody_ and measured. A later StartCleanup call starts a worker
 * thread, whose result comes back as a posted message, so the dialog's state changes on the
 * window's thread. OnActionEnded then sends an event to the page's body, and handle_event passes
 * the outcome on to the content's body before a held close is carried out.
 */
#include "browsercleanup/BCUDlg_ResetSettings.h"

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "browsercleanup/BrowserException.h"
#include "browsercleanup/ClientData.h"
#include "browsercleanup/ResetSettingsScript.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "hlengine/EventTypes.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "tools/UrlEncode.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace browsercleanup {

namespace {

using htmlayout::dom::element;

// Key, focus, behaviour and method-call events: the dialog handles keys.
constexpr UINT kSubscription = 774;
// Sized from the page and centred; a saved rectangle is not restored.
constexpr UINT kPlacement = 0x38;
constexpr UINT kTitleString = 61351;
// Tells the page's bodies that the action ended; its reason is 0 or E_FAIL.
constexpr UINT kActionEndedEvent = 0x205;
// Says just that the action failed; the actual code travels in errorCode_, which handle_event
// reads.
constexpr UINT_PTR kFailedReason = 0x80004005;
// The download timer the remote content's behaviour sets on its window.
constexpr UINT_PTR kContentDownloadTimer = 10027;
// Where the window waits, out of sight, while the content is measured.
constexpr int kOutOfSightX = 100000;
// The mask of a start that names none: search provider and home page.
constexpr uint32_t kDefaultResetMask = 3;

std::u16string ArgumentText(const XCALL_PARAMS& params, UINT index) {
  return index < params.argc ? htmlui::ValueText(params.argv[index]) : std::u16string();
}

// A key or value inside a JSON text: its quotation marks and backslashes escaped, so a name cannot end it.
std::u16string JsonEscaped(const std::u16string& text) {
  std::u16string escaped;
  for (const char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      escaped += u'\\';
    }
    escaped += c;
  }
  return escaped;
}

void SetPixels(element& target, const char* property, int pixels) {
  target.set_style_attribute(property, crt::FormatW(u"%dpx", pixels).c_str());
}

// Screen readers skip plain text no element of theirs describes; controls speak for themselves.
void MarkTextLeaves(const element& parent) {
  // Walks depth first. A control is skipped with everything below it, and the role goes to
  // childless elements with text; an element that has children is not marked itself.
  for (UINT index = 0; index < parent.children_count(); ++index) {
    element child = parent.child(index);
    if (child.get_ctl_type() != CTL_NO) {
      continue;
    }
    if (child.children_count() > 0) {
      MarkTextLeaves(child);
    } else if (!child.text().empty()) {
      child.set_attribute("role", u"text");
    }
  }
}

}  // namespace

// Copies the result tree and turns the summary into text at once, so neither argument has to
// outlive the constructor. A summary that cannot be written leaves summaryJson_ empty instead of
// failing the construction.
BCUDlg_ResetSettings::BCUDlg_ResetSettings(const JsonTree& result, const JsonTree& summary, std::u16string actionText,
                                           bool listSearchProviders, CleanupCallback callback)
    : ZmHtm_Dialog(kWindowFlags, nullptr),
      actionText_(std::move(actionText)),
      resultTree_(result),
      listSearchProviders_(listSearchProviders),
      cleanupCallback_(std::move(callback)) {
  placementFlags = kPlacement;
  subscribed_to = kSubscription;
  try {
    summaryJson_ = WriteJsonDocument(summary);
  } catch (const std::exception&) {
    // The content then gets no summary.
  }
}

// The window goes first, so a result still on its way finds no window and is dropped.
BCUDlg_ResetSettings::~BCUDlg_ResetSettings() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
  // Blocks until the callback returns. Destroying a std::thread that is still joinable would
  // terminate the process.
  if (action_.joinable()) {
    action_.join();
  }
}

// Keeps the handles without owning them. OnInitDialog sends them to the window, so a call after
// that changes nothing on screen.
void BCUDlg_ResetSettings::SetWindowIcons(HICON big, HICON small) {
  bigIcon_ = big;
  smallIcon_ = small;
}

BOOL BCUDlg_ResetSettings::OnInitDialog() {
  ZmHtm_Dialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  SetWindowText(htmlui::LanguageString(kTitleString).c_str());
  SetForegroundWindow();
  ::SetFocus(GetHwnd());
  return TRUE;
}

element BCUDlg_ResetSettings::MainBody() const { return FindFirstMatchingDeep(GetRootElement(), u"body"); }

LRESULT BCUDlg_ResetSettings::OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) {
  if (record.behaviorName != nullptr && std::string_view(record.behaviorName) == ResetSettingsScript::kName) {
    ResetSettingsScript& script = ResetSettingsScript::Instance();
    // element_proc is a static entry point that finds its handler through the tag, so both must be
    // set together; the event mask comes from the same shared instance.
    record.elementProc = &htmlayout::event_handler::element_proc;
    record.elementTag = &script;
    record.elementEvents = script.subscribed_to;
    return 0;
  }
  return ZmHtm_Dialog::OnAttachBehavior(record);
}

LRESULT BCUDlg_ResetSettings::OnDocumentComplete(UINT uid) {
  element body = MainBody();
  if (body.is_valid()) {
    body.set_attribute("action", actionText_.c_str());
  }
  // Without an element there is nothing to look up, but the page's body has already received its
  // action text.
  if (uid == 0) {
    return 0;
  }
  RestorePlacement(kStoredPlacement);
  const element completed = element::element_by_uid(GetHwnd(), uid);
  // The top document has no parent, whereas the content's document hangs below its frame. The base
  // class thus gets the completion of the top document and not that of the content.
  if (completed.is_valid() && !completed.parent().is_valid()) {
    return ZmHtm_Dialog::OnDocumentComplete(uid);
  }
  return 0;
}

void BCUDlg_ResetSettings::OnDocumentLoaded(UINT uid) {
  const element loaded = uid != 0 ? element::element_by_uid(GetHwnd(), uid) : element();
  const element frame = loaded.is_valid() ? loaded.parent() : element();
  // A document whose parent has the class ipm_frame is the remote content. Each such load replaces
  // frameBody_, and content without a body is never shown, which leaves pageShown_ as it was.
  if (frame.is_valid() && frame.test(u".ipm_frame")) {
    frameBody_ = FindFirstMatchingDeep(loaded, u"body");
    if (frameBody_.is_valid()) {
      ShowContent(loaded);
    }
  }
  ZmHtm_Dialog::OnDocumentLoaded(uid);
}

void BCUDlg_ResetSettings::ShowContent(const element& document) {
  MoveWindow(kOutOfSightX, 0, 0, 0);
  frameBody_.set_attribute("action", actionText_.c_str());
  const element frame = document.parent();
  frame.send_event(kDocumentLoadedEvent, 0, frame);
  KillTimer(kContentDownloadTimer);
  // The layout must be current before SizeToContent measures it. The second update below then
  // applies the new size and any added roles, and the accessibility notice follows once the layout
  // has settled.
  GetRootElement().update(true);
  HTMLayoutUpdateWindow(GetHwnd());
  SizeToContent(document);
  ZmApp* app = GetZmApp();
  if (app != nullptr && app->IsScreenReaderActive()) {
    MarkTextLeaves(document);
  }
  GetRootElement().update(true);
  HTMLayoutUpdateWindow(GetHwnd());
  NotifyAccessibleFocus();
  SetForegroundWindow();
  pageShown_ = true;
}

void BCUDlg_ResetSettings::SizeToContent(const element& document) {
  INT minimumWidth = 0;
  INT maximumWidth = 0;
  INT height = 0;
  HTMLayoutGetElementIntrinsicWidths(frameBody_, &minimumWidth, &maximumWidth);
  // The height depends on the width, so it is asked for at the minimum width. If that is 480 and
  // the text then needs 300, the document gets "480px" by "300px".
  HTMLayoutGetElementIntrinsicHeight(frameBody_, minimumWidth, &height);
  element root = document;
  SetPixels(root, "width", minimumWidth);
  SetPixels(root, "height", height);
}

BOOL BCUDlg_ResetSettings::handle_key(HELEMENT he, KEY_PARAMS& params) {
  // Reported as handled before the base class sees it, so Escape does not reach the base class's
  // key handling.
  if (params.key_code == VK_ESCAPE) {
    return TRUE;
  }
  return ZmHtm_Dialog::handle_key(he, params);
}

BOOL BCUDlg_ResetSettings::handle_scripting_call(HELEMENT he, XCALL_PARAMS& params) {
  // A null name becomes an empty one, which matches neither call and goes to the base class.
  const std::string_view name = params.method_name != nullptr ? params.method_name : "";
  if (name == "StartCleanup") {
    StartCleanup(params);
    return TRUE;
  }
  if (name == "InitIPMUrl" && params.argc > 0) {
    const std::u16string url = BuildContentUrl(crt::LeadingInt32(ArgumentText(params, 0)));
    // The json::value is a temporary that dies at the end of this statement, so the return value
    // needs its own copy.
    ValueCopy(&params.retval, &json::value(url).raw());
    return TRUE;
  }
  return ZmHtm_Dialog::handle_scripting_call(he, params);
}

// Gives the providers as one flat JSON object, such as {"a":"First","b":"Second"}, or {} when
// listing is off or the scan result has none.
std::u16string BCUDlg_ResetSettings::SearchProviderObject() const {
  std::u16string object = u"{";
  const auto providers = resultTree_.get_child_optional(u"backenddata.searchProvider");
  if (listSearchProviders_ && providers) {
    bool first = true;
    for (const auto& [key, provider] : *providers) {
      object += first ? u"" : u",";
      object += u"\"" + JsonEscaped(key) + u"\":\"" + JsonEscaped(provider.data()) + u"\"";
      first = false;
    }
  }
  return object + u"}";
}

std::u16string BCUDlg_ResetSettings::BuildContentUrl(int32_t contentElement) const {
  std::u16string url;
  BuildIpmRequestUrl(url, contentElement);
  const JsonTree clientData = BuildClientData(kClientSilent, nullptr);
  // Every appended value is encoded, since an ampersand or quotation mark inside the JSON would
  // otherwise break up the query.
  url += u"&p_spid=" + UrlEncode(SearchProviderObject(), false);
  url += u"&p_templ=" + UrlEncode(TextAt(resultTree_, u"backenddata.cmsTemplateID"), false);
  url += u"&p_oem=" + UrlEncode(TextAt(clientData, u"partnerID"), false);
  url += u"&p_bcldata=" + UrlEncode(summaryJson_, false);
  return url;
}

void BCUDlg_ResetSettings::StartCleanup(const XCALL_PARAMS& params) {
  // One action at a time: a second start while one runs would lose the first one's result.
  if (params.argc == 0 || actionRunning_) {
    return;
  }
  const std::u16string searchProviderId = ArgumentText(params, 0);
  // The mask is kept signed for ElementsToReset but passed on unsigned: a text of "-1" is stored
  // as -1 and reaches the callback as 0xFFFFFFFF.
  const int32_t mask = params.argc > 1 ? crt::LeadingInt32(ArgumentText(params, 1)) : kDefaultResetMask;
  for (element body : {MainBody(), frameBody_}) {
    if (body.is_valid()) {
      body.set_attribute("state", u"loading");
    }
  }
  // Recorded before the thread starts, so the caller learns of the attempt and its choices even
  // when the action fails.
  cleanupStarted_ = true;
  elementsToReset_ = mask;
  searchProviderId_ = searchProviderId;
  RunAction(searchProviderId, static_cast<uint32_t>(mask));
}

void BCUDlg_ResetSettings::RunAction(const std::u16string& searchProviderId, uint32_t elementsToReset) {
  // An earlier action has already posted its result by now, but its thread object stays joinable,
  // and assigning over a joinable std::thread terminates the process.
  if (action_.joinable()) {
    action_.join();
  }
  actionRunning_ = true;
  // Captures values and not this, so the thread touches no member of the dialog.
  action_ = std::thread([callback = cleanupCallback_, searchProviderId, elementsToReset, window = m_hWnd] {
    WPARAM code = 0;
    try {
      if (!callback) {
        throw std::bad_function_call();
      }
      callback(searchProviderId, elementsToReset);
    } catch (const BrowserException& failure) {
      // The step through uint32_t stops sign extension on 64-bit builds: a signed 0x80004005 stays
      // that value instead of becoming 0xFFFFFFFF80004005.
      code = static_cast<WPARAM>(static_cast<uint32_t>(failure.Code()));
    } catch (...) {
      // An exception leaving a thread's function would end the process, so every other failure, an
      // empty callback included, becomes this code.
      code = kUnknownFailure;
    }
    // A window that is gone takes no message: the result is dropped.
    ::PostMessageW(window, kActionEndedMessage, code, 0);
  });
}

LRESULT BCUDlg_ResetSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kActionEndedMessage) {
    OnActionEnded(wParam);
    return 0;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

void BCUDlg_ResetSettings::OnActionEnded(WPARAM code) {
  actionRunning_ = false;
  element body = MainBody();
  UINT_PTR reason = 0;
  if (code != 0) {
    // Must be stored before the event goes out, because handle_event reads it while the event is
    // delivered.
    errorCode_ = static_cast<uint32_t>(code);
    reason = kFailedReason;
  } else if (body.is_valid()) {
    body.set_attribute("state", u"finished");
  }
  if (body.is_valid()) {
    body.send_event(kActionEndedEvent, reason, body);
  }
  // Clears the held request before acting on it. The close goes ahead whether the action succeeded
  // or failed.
  switch (std::exchange(heldClose_, HeldClose::kNone)) {
    case HeldClose::kOk:
      ZmHtm_Dialog::OnOK();
      break;
    case HeldClose::kCancel:
      ZmHtm_Dialog::OnCancel();
      break;
    case HeldClose::kNone:
      break;
  }
}

BOOL BCUDlg_ResetSettings::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
  // Takes the event on its way down to the page's body, so one event is handled once here; the
  // FALSE returned below lets it travel on.
  if (params.cmd != (kActionEndedEvent | SINKING)) {
    return ZmHtm_Dialog::handle_event(he, params);
  }
  if (frameBody_.is_valid()) {
    if (params.reason != 0) {
      frameBody_.set_attribute("state", u"error");
      // Shown in unsigned decimal: an unknown failure gives "10020", and 0x80004005 gives
      // "2147500037".
      frameBody_.set_attribute("error", crt::FormatW(u"%u", errorCode_).c_str());
    } else {
      frameBody_.set_attribute("state", u"finished");
    }
  }
  SetForegroundWindow();
  return FALSE;
}

void BCUDlg_ResetSettings::OnOK() {
  if (actionRunning_) {
    // One request is remembered, so a later cancel replaces a held OK, and the other way round.
    heldClose_ = HeldClose::kOk;
    return;
  }
  ZmHtm_Dialog::OnOK();
}

// "close", "cancel", the close box and Alt+F4 all come here.
void BCUDlg_ResetSettings::OnCancel() {
  if (actionRunning_) {
    // The window stays open until OnActionEnded finds this value and calls the base class
    // directly.
    heldClose_ = HeldClose::kCancel;
    return;
  }
  ZmHtm_Dialog::OnCancel();
}

}  // namespace browsercleanup
