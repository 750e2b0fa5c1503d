/*
 * Shows a toaster whose body is a second document inside the "content_frame" element of its own
 * page. When the outer page has loaded, LoadContent requests the inner one under a timer, and
 * OnLoadData supplies it from the request's text, from a resource module or through the base
 * class. The toaster stays unseen until that document arrives; SizeToContent then fits frame and
 * window to it and calls Show. If it comes too late or without a body, the requester is told why
 * and the window closes.
 */
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

#include <algorithm>
#include <string>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/WindowApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/Messages.h"

namespace {

// Plain digits only: an empty text, a sign or a space gives false, so the conversion in
// LoadContent starts from digits.
bool IsDecimalNumber(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsPlaceholderCharacter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

// A request address still holding a "{NAME}" placeholder was not filled in and must not be fetched.
bool HasUnreplacedPlaceholder(std::u16string_view address) {
  // "?l={LANG}" is found, while "{}" and "{a b}" are not. The search goes on just after the last
  // opening brace, so "{{NAME}" is found at its second one.
  for (size_t open = address.find(u'{'); open != std::u16string_view::npos; open = address.find(u'{', open + 1)) {
    const size_t close = address.find(u'}', open + 1);
    if (close == std::u16string_view::npos) {
      // With no closing brace after this point, later opening braces can't be closed either.
      return false;
    }
    const std::u16string_view name = address.substr(open + 1, close - open - 1);
    if (!name.empty() && std::all_of(name.begin(), name.end(), IsPlaceholderCharacter)) {
      return true;
    }
  }
  return false;
}

void SetPixels(htmlayout::dom::element& element, const char* property, int pixels) {
  element.set_style_attribute(property, crt::FormatW(u"%dpx", pixels).c_str());
}

}  // namespace

htmlayout::dom::element ZmHtm_PopupWithChildFrame::ContentFrame() const { return GetElementW(u"content_frame"); }

// The frame holds its document's root as its first child.
htmlayout::dom::element ZmHtm_PopupWithChildFrame::FrameDocument() const {
  const htmlayout::dom::element frame = ContentFrame();
  // Without a frame the invalid element is handed back, so callers check the result with is_valid.
  return frame.is_valid() ? frame.child(0) : frame;
}

// Goes past ZmHtm_Popup's version to the base on purpose: that one would fill the body and show
// the toaster before the content is there. The style comes from the request's initParam here, not
// from the message type.
LRESULT ZmHtm_PopupWithChildFrame::OnDocumentComplete(UINT uid) {
  const htmlayout::dom::element root = GetRootElement();
  if (root.is_valid() && root.get_element_uid() == uid && Current() != nullptr) {
    htmlayout::dom::element body = FindFirstMatchingDeep(root, u"body");
    if (body.is_valid()) {
      body.set_attribute("style_modifier", Current()->initParam.GetString());
    }
  }
  return ZmHtm_Base::OnDocumentComplete(uid);
}

// Called for the outer page and for the frame's document, told apart by the root's uid. The outer
// page starts the request, the inner one completes it.
void ZmHtm_PopupWithChildFrame::OnDocumentLoaded(UINT uid) {
  if (!ContentFrame().is_valid()) {
    ZmHtm_Base::OnDocumentLoaded(uid);
    return;
  }
  const htmlayout::dom::element document = FrameDocument();
  if (document.is_valid() && document.get_element_uid() == uid) {
    OnContentArrived();
  } else if (GetRootElement().get_element_uid() == uid && !contentLoaded_) {
    LoadContent();
  }
  ZmHtm_Base::OnDocumentLoaded(uid);
}

// Waiting ends before the body check, so a timeout can't report a second reason.
void ZmHtm_PopupWithChildFrame::OnContentArrived() {
  waitingForContent_ = false;
  KillTimer(kContentTimer);
  if (!FindFirstMatchingDeep(FrameDocument(), u"body").is_valid()) {
    TellClosed(kPopupClosedWithoutBody);
    PostClose();
    return;
  }
  SizeToContent();
  NotifyAccessibleFocus();
}

// The request's contentRef is either a decimal resource number, an address, or empty, in which
// case the request's own text becomes the document.
void ZmHtm_PopupWithChildFrame::LoadContent() {
  waitingForContent_ = true;
  std::u16string address = Current() != nullptr ? Current()->contentRef.Str() : std::u16string();
  if (IsDecimalNumber(address)) {
    UIApp* app = UIApp::Current();
    kdw::common_ui::ResourceLoader* loader = app != nullptr ? app->GetResourceLoader() : nullptr;
    const UINT element = static_cast<UINT>(std::stoul(crt::Utf16ToUtf8(address)));
    if (loader == nullptr || !loader->LoadById(element, address)) {
      // No reason is told here, so the requester gets the ordinary result when the window goes.
      PostClose();
      return;
    }
  }
  if (address.empty()) {
    address = kExtensionBodyAddress;
  }
  // Armed before the request: content that loads at once stops it again.
  SetTimer(kContentTimer, kContentTimeoutMs);
  ContentFrame().request_data(address.c_str());
}

LRESULT ZmHtm_PopupWithChildFrame::OnLoadData(NMHL_LOAD_DATA& request) {
  const std::u16string_view address(request.uri != nullptr ? request.uri : u"");
  // Checked before the other sources, so such an address is refused wherever it would have come
  // from.
  if (HasUnreplacedPlaceholder(address)) {
    return LOAD_DISCARD;
  }
  const ZmPopupMessageParams* current = Current();
  if (address == kExtensionBodyAddress) {
    const std::string body = crt::Utf16ToUtf8(current != nullptr ? current->text.Str() : std::u16string());
    return HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, reinterpret_cast<LPCBYTE>(body.data()),
                              static_cast<DWORD>(body.size()))
               ? LOAD_OK
               : LOAD_DISCARD;
  }
  // The request's module comes before the base class's lookup; a resource it lacks falls through
  // to that lookup.
  if (current != nullptr && current->resourceModule != nullptr) {
    ResLoader resource(request.uri, request.dataType, current->resourceModule);
    if (resource.HasContent()) {
      return HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, resource.Content(), resource.ContentSize())
                 ? LOAD_OK
                 : LOAD_DISCARD;
    }
  }
  return ZmHtm_Popup::OnLoadData(request);
}

LRESULT ZmHtm_PopupWithChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Caught here because the base class takes only timer ids that are toaster states.
  if (message == WM_TIMER && wParam == kContentTimer) {
    OnContentTimeout();
    return 0;
  }
  return ZmHtm_Popup::WindowProc(message, wParam, lParam);
}

void ZmHtm_PopupWithChildFrame::OnContentTimeout() {
  // Timers repeat, so it is stopped before anything else.
  KillTimer(kContentTimer);
  if (!waitingForContent_) {
    return;
  }
  waitingForContent_ = false;
  TellClosed(kPopupClosedNoResult);
  PostClose();
}

// Measures the inner body at its widest, gives the frame that size, and only then fits the window,
// whose own measurement includes the frame. A body of 320 by 180 makes the frame "320px" by
// "180px".
void ZmHtm_PopupWithChildFrame::SizeToContent() {
  htmlayout::dom::element frame = ContentFrame();
  LoadBoundValues(frame, 1);
  contentLoaded_ = true;
  frame.set_attribute("dir", u"ltr");
  frame.set_attribute("lang", crt::FormatW(u"%u", static_cast<UINT>(htmlui::UiLanguageId())).c_str());
  const htmlayout::dom::element body = FindFirstMatchingDeep(FrameDocument(), u"body");
  INT minimum = 0;
  INT maximum = 0;
  INT height = 0;
  HTMLayoutGetElementIntrinsicWidths(body, &minimum, &maximum);
  HTMLayoutGetElementIntrinsicHeight(body, maximum, &height);
  SetPixels(frame, "width", maximum);
  SetPixels(frame, "height", height);
  const htmlayout::dom::element root = GetRootElement();
  ZmHtm_Base::OnDocumentComplete(root.get_element_uid());
  // The new frame size must be laid out before the window is measured.
  GetRootElement().update(true);
  FitToContent();
  TakeOverDefaultCommand();
  // The first showing of this toaster; the slide needs the size just set.
  Show(200, 20000, 200, 8);
}

// The base judges single buttons by the outer page alone; the frame's document is judged here
// afterwards, so a lone button in either one closes the toaster.
bool ZmHtm_PopupWithChildFrame::HandleHtmlCommand(ZmHtm_Command& command) {
  if (ZmHtm_Popup::HandleHtmlCommand(command)) {
    return true;
  }
  // The popup's rules may have closed it already; a second close would shift the stack twice.
  if (State() != kToasterClosed) {
    CloseWhenSingleButton(FrameDocument(), command.SourceElement());
  }
  return false;
}
