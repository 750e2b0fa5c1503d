/*
 * Shows a message box as an HTML page, taking the type bits and button codes of the Windows
 * MessageBox. The free functions check that the page exists, run the box modally and treat a
 * negative result as not shown. Once the root document completes, the box reveals its buttons,
 * sets icon, default button, caption and text, and then measures the page, sizes the window and
 * brings it forward. The steps share text_ and caption_, and several rely on the ones before them.
 */
#include "htmlui/dialogs/ZmHtm_MessageBox.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "notify/core/FullscreenDetector.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kMessageBoxFlags = 0x81;
constexpr int kMessageBoxSeconds = 60;
constexpr UINT kCaptionString = 490;
constexpr int kWrapWidth = 300;
constexpr UINT kSystemModal = 0x1000;
constexpr WORD kHtmlResourceType = 23;
constexpr std::u16string_view kPage = u"IDR_HTM_MESSAGEBOX";
constexpr char kNoWrap[] = "<div id=\"text_wrapper\" style=\"white-space:nowrap;\">";
constexpr char kWrapped[] = "<div id=\"text_wrapper\" style=\"width:300px; \">";

// The low four bits choose the buttons and the next four the icon. For type 0x34 that is 4, yes
// and no, and 0x30, the warning icon. An unlisted button value gives a lone OK button, an unlisted
// icon value no icon.
std::vector<std::u16string_view> TypeButtons(UINT type) {
  switch (type & 0x0F) {
    case 1:
      return {u"ok", u"cancel"};
    case 2:
      return {u"abort", u"retry", u"ignore"};
    case 3:
      return {u"yes", u"no", u"cancel"};
    case 4:
      return {u"yes", u"no"};
    case 5:
      return {u"retry", u"cancel"};
    case 6:
      return {u"cancel", u"retry", u"continue"};
    default:
      return {u"ok"};
  }
}

const char16_t* TypeIcon(UINT type) {
  switch (type & 0xF0) {
    case 0x10:
      return u"error";
    case 0x20:
      return u"question";
    case 0x30:
      return u"warning";
    case 0x40:
      return u"info";
    default:
      return nullptr;
  }
}

std::u16string WithLineBreaks(std::u16string_view text) {
  std::u16string result;
  for (const char16_t character : text) {
    // HTML would fold a newline into a space, so "a\nb" becomes "a<br>b".
    if (character == u'\n') {
      result += u"<br>";
    } else {
      result += character;
    }
  }
  return result;
}

// The program's own markup in the message renders; callers escape outside values.
std::string MessageHtml(const char* wrapper, std::u16string_view message) {
  return wrapper + crt::Utf16ToUtf8(WithLineBreaks(message)) + "</div>";
}

bool HasMessageBoxPage() {
  const HMODULE module = htmlui::ResourceModules().common.Module();
  // Checked before a box is built, so a missing module or page leads straight to the caller's
  // fallback.
  return module != nullptr &&
         FindResourceW(module, std::u16string(kPage).c_str(), MAKEINTRESOURCEW(kHtmlResourceType)) != nullptr;
}

}  // namespace

ZmHtm_MessageBox::ZmHtm_MessageBox(std::u16string text, UINT type, UINT countDownButton, bool countDownEnabled,
                                   HWND parent)
    : ZmHtm_DlgCountDown(countDownButton, countDownEnabled, kMessageBoxFlags, parent, kMessageBoxSeconds),
      type_(type),
      text_(std::move(text)) {}

ZmHtm_MessageBox::ZmHtm_MessageBox(std::u16string caption, std::u16string text, HWND parent)
    : ZmHtm_MessageBox(std::move(text), MB_OK | MB_ICONWARNING, 0, false, parent) {
  // Assigned in the body because a delegating constructor cannot also initialise members. This
  // form has no count-down button.
  caption_ = std::move(caption);
}

// Left empty on purpose of placement: OnDocumentComplete sizes and centres the window itself, and
// a stored placement would compete with that.
void ZmHtm_MessageBox::RestorePlacement(UINT) {}

LRESULT ZmHtm_MessageBox::OnDocumentComplete(UINT uid) {
  // The base runs first, because it starts the count-down that IsCountingDown reports below.
  const LRESULT answer = ZmHtm_DlgCountDown::OnDocumentComplete(uid);
  const htmlayout::dom::element root = GetRootElement();
  // Documents nested in the page complete too; only the root one fills in and sizes the box.
  if (!root.is_valid() || root.get_element_uid() != uid) {
    return answer;
  }
  ShowTypeButtons();
  // The count-down started while every button was hidden: its first label shows only now.
  if (IsCountingDown()) {
    UpdateCountDownLabel();
  }
  ShowTypeIcon();
  MarkDefaultButton();
  ShowCaption();
  ShowMessage();
  // Measured after buttons, icon, caption and text are in place, since all of them count towards
  // the size.
  const SIZE size = FitToMessage();
  RECT window{};
  GetWindowRect(&window);
  SetWindowPos(nullptr, window.left, window.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  CentreOnScreen();
  BringForward();
  NotifyWinEvent(EVENT_OBJECT_FOCUS, GetHwnd(), static_cast<LONG>(root.get_element_uid()), CHILDID_SELF);
  return answer;
}

void ZmHtm_MessageBox::ShowTypeButtons() {
  for (const std::u16string_view word : TypeButtons(type_)) {
    htmlayout::dom::element button = GetElementW(word);
    if (button.is_valid()) {
      button.remove_attribute("hidden");
    }
  }
}

void ZmHtm_MessageBox::ShowTypeIcon() {
  htmlayout::dom::element image = GetElementW(u"image");
  const char16_t* icon = TypeIcon(type_);
  if (image.is_valid() && icon != nullptr) {
    image.set_attribute("icon", icon);
  }
}

void ZmHtm_MessageBox::MarkDefaultButton() {
  htmlayout::dom::element button;
  // A count-down button is the default even when its count-down is disabled. Otherwise the first
  // button not hidden is taken, which is why ShowTypeButtons must have run.
  if (CountDownButton() != 0) {
    button = GetElementW(DialogButtonWord(CountDownButton()));
  } else {
    const htmlayout::dom::element bottom = GetElementW(u"dlg_bottom");
    if (bottom.is_valid()) {
      button = bottom.find_first(u"button:not(button[hidden])");
    }
  }
  if (button.is_valid()) {
    button.set_attribute("default_button", u"");
  }
}

void ZmHtm_MessageBox::ShowCaption() {
  // A caption given by the caller wins. Otherwise "Error\tDisk full" splits at the first tab into
  // the caption "Error" and the text "Disk full"; without a tab a language string serves. This
  // must precede ShowMessage, which shows what is left in text_.
  if (caption_.empty()) {
    const size_t tab = text_.find(u'\t');
    if (tab != std::u16string::npos) {
      caption_ = text_.substr(0, tab);
      text_.erase(0, tab + 1);
    } else {
      caption_ = htmlui::LanguageString(kCaptionString);
    }
  }
  htmlayout::dom::element title = GetElementW(u"title");
  if (title.is_valid()) {
    title.set_text(caption_.c_str(), caption_.size());
  }
  SetWindowText(caption_.c_str());
}

void ZmHtm_MessageBox::ShowMessage() {
  htmlayout::dom::element text = GetElementW(u"text");
  if (!text.is_valid()) {
    return;
  }
  // Set without wrapping at first, so FitToMessage can learn the width the text would like to
  // have.
  text.set_html(MessageHtml(kNoWrap, text_));
}

SIZE ZmHtm_MessageBox::FitToMessage() {
  htmlayout::dom::element root = GetRootElement();
  root.update(true);
  UpdateWindow();
  INT minWidth = 0;
  INT maxWidth = 0;
  HTMLayoutGetElementIntrinsicWidths(root, &minWidth, &maxWidth);
  INT width = maxWidth;
  // The limit is tested against the whole page, not just the text. At 250 pixels the box keeps
  // that width; at 450 the message is set again in a wrapper of 300 pixels and the page's minimum
  // width is used, which other parts of the page can push above 300.
  if (maxWidth > kWrapWidth) {
    GetElementW(u"text_wrapper").destroy();
    GetElementW(u"text").set_html(MessageHtml(kWrapped, text_));
    root.update(true);
    HTMLayoutGetElementIntrinsicWidths(root, &minWidth, &maxWidth);
    width = minWidth;
  }
  INT height = 0;
  // Asked for last, at the final width, because wrapping changes the height.
  HTMLayoutGetElementIntrinsicHeight(root, width, &height);
  return SIZE{width, height};
}

void ZmHtm_MessageBox::BringForward() {
  // During a presentation or a full-screen program the box neither takes the foreground nor
  // becomes topmost.
  if (IsPresentationOrFullscreen()) {
    return;
  }
  SetForegroundWindow();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if ((type_ & kSystemModal) != 0) {
    SetForegroundWindow();
  }
}

int ZmHtmMessageBox(LPCWSTR text, UINT type, UINT countDownButton, bool countDownEnabled, HWND parent) {
  const HWND owner = parent != nullptr ? parent : GetDesktopWindow();
  if (HasMessageBoxPage()) {
    ZmHtm_MessageBox box(text != nullptr ? text : u"", type, countDownButton, countDownEnabled, owner);
    const INT_PTR result = box.DoModalPage(kPage);
    // A negative result means the page did not run, so the native box asks instead. That one has
    // no count-down and leaves the choice to the user.
    if (result >= 0) {
      return static_cast<int>(result);
    }
  }
  return MessageBoxW(owner, text, nullptr, type);
}

int ZmHtmMessageBoxWithCaption(LPCWSTR caption, LPCWSTR text) {
  // There is no native fallback here: -1 tells the caller that no answer was obtained, whether the
  // page is absent or its dialog returned a negative result.
  if (!HasMessageBoxPage()) {
    return -1;
  }
  ZmHtm_MessageBox box(caption != nullptr ? caption : u"", text != nullptr ? text : u"", GetDesktopWindow());
  const INT_PTR result = box.DoModalPage(kPage);
  return result >= 0 ? static_cast<int>(result) : -1;
}
