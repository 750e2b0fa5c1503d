/*
 * Runs a one-second timer from the moment a document completes, rewrites the chosen button's label
 * at each tick, and at zero sends that button's word through HandleHtmlCommand, as a command of
 * the dialog. DialogButtonWord links the parts: its word finds the button element and is also the
 * command sent. Separately, a command whose source element carries "gathervalues" first collects
 * the page's values into a text that stays readable later.
 */
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"

#include <string>

#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/MessageQueue.h"

namespace {

constexpr UINT_PTR kCountDownTimer = 10002;
constexpr UINT kCountDownPeriod = 1000;

}  // namespace

std::u16string_view DialogButtonWord(UINT button) {
  switch (button) {
    case IDOK:
      return u"ok";
    case IDCANCEL:
      return u"cancel";
    case IDABORT:
      return u"abort";
    case IDRETRY:
      return u"retry";
    case IDIGNORE:
      return u"ignore";
    case IDYES:
      return u"yes";
    case IDNO:
      return u"no";
    case IDCONTINUE:
      return u"continue";
    default:
      return {};
  }
}

ZmHtm_DlgCountDown::ZmHtm_DlgCountDown(UINT countDownButton, bool countDownEnabled, UINT windowFlags, HWND parent,
                                       int seconds)
    : ZmHtm_Dialog(windowFlags, parent != nullptr ? CWnd::FromHandle(parent) : nullptr),
      countDownButton_(countDownButton),
      countDownEnabled_(countDownEnabled),
      seconds_(seconds) {}

LRESULT ZmHtm_DlgCountDown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kCountDownTimer) {
    OnCountDownTick();
    return 0;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

LRESULT ZmHtm_DlgCountDown::OnDocumentComplete(UINT uid) {
  if (countDownButton_ != 0 && countDownEnabled_) {
    StartCountDown();
  }
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

bool ZmHtm_DlgCountDown::HandleHtmlCommand(ZmHtm_Command& command) {
  const htmlayout::dom::element source(command.SourceElement());
  if (source.is_valid() && source.get_attribute("gathervalues") != nullptr) {
    // Gathered before the base handles the command, since that may end the dialog and take the
    // page with it.
    GatherValues(GetRootElement());
  }
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

void ZmHtm_DlgCountDown::GatherValues(HELEMENT root) {
  // Each run starts afresh, so the text holds the last run only. An element with id "name" and
  // value "Bob" adds name="Bob"; while an element with an empty value adds nothing, and one
  // without an id adds an empty name.
  gatheredValues_.clear();
  for (const htmlayout::dom::element& element : htmlayout::dom::element(root).find_all(u".getval")) {
    const std::u16string value = htmlui::ValueText(element.get_value().raw());
    if (value.empty()) {
      continue;
    }
    const char16_t* id = element.get_attribute("id");
    gatheredValues_ += (id != nullptr ? id : u"");
    gatheredValues_ += u"=\"" + value + u"\";";
  }
}

void ZmHtm_DlgCountDown::UpdateCountDownLabel() {
  htmlayout::dom::element button = GetElementW(DialogButtonWord(countDownButton_));
  // A hidden button keeps its label, so a subclass that reveals the button after the count has
  // started must call this again.
  if (!button.is_valid() || button.get_attribute("hidden") != nullptr) {
    return;
  }
  const std::u16string text = label_ + u" (" + crt::Utf8ToUtf16(std::to_string(remaining_)) + u")";
  button.set_text(text.c_str(), text.size());
  button.update();
  GetRootElement().update();
}

void ZmHtm_DlgCountDown::StartCountDown() {
  remaining_ = seconds_;
  const htmlayout::dom::element button = GetElementW(DialogButtonWord(countDownButton_));
  if (!button.is_valid()) {
    return;
  }
  // The label without seconds is kept apart, so each tick builds on it and not on the previous
  // "(n)" text. A numeric IDS attribute picks a language string; without one the button's present
  // text is used.
  const char16_t* ids = button.get_attribute("IDS");
  label_ = ids != nullptr ? htmlui::LanguageString(_wtoi(ids)) : button.text();
  // With zero seconds no timer starts, so the button never presses itself.
  if (remaining_ != 0) {
    timerId_ = SetTimer(kCountDownTimer, kCountDownPeriod);
    UpdateCountDownLabel();
  }
}

void ZmHtm_DlgCountDown::OnCountDownTick() {
  --remaining_;
  // With 3 seconds the label shows 3, 2 and 1; the third tick reaches zero and presses instead of
  // showing 0.
  if (remaining_ == 0) {
    ZmHtm_Command press(DialogButtonWord(countDownButton_), nullptr, this);
    HandleHtmlCommand(press);
    return;
  }
  UpdateCountDownLabel();
}
