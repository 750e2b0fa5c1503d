/*
 * Runs the consent dialog and records its outcome in the caller's request. The constructor presets
 * "no", the texts are filled in once the page's document is complete, and a yes or no command then
 * overwrites the answer, so a dialog that ends without a yes command leaves "no". On a page with a
 * password field, a yes counts only when the engine's core accepts the password. The request is
 * held by reference and must outlive the dialog.
 */
#include "settings/ZmDlg_Consent.h"

#include <new>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr UINT kDialogFlags = 0x81;
constexpr int kCountDownSeconds = 60;
constexpr LPCWSTR kConsentPage = u"IDR_HTM_DIALOG_CONSENT";

struct KindTexts {
  UINT title;
  UINT message;
  bool formatted;
};

// Indexed by the request kind, so the row order must follow the kind numbers: kind 4, the settings
// password, takes title 495 and message 494, with the argument formatted in.
constexpr KindTexts kKindTexts[] = {
    {284, 282, false}, {285, 283, false}, {286, 288, false}, {287, 289, false}, {495, 494, true}, {348, 349, true},
};

void SetText(htmlayout::dom::element element, const std::u16string& text) {
  if (element.is_valid()) {
    element.set_text(text.c_str(), text.size());
    element.update();
  }
}

}  // namespace

ZmDlg_Consent::ZmDlg_Consent(ZmConsentRequest& request)
    : ZmHtm_DlgCountDown(IDNO, true, kDialogFlags, nullptr, kCountDownSeconds), request_(request) {
  request_.result = kConsentNo;
}

LRESULT ZmDlg_Consent::OnDocumentComplete(UINT uid) {
  ShowQuestion();
  const LRESULT answer = ZmHtm_DlgCountDown::OnDocumentComplete(uid);
  SetForegroundWindow();
  return answer;
}

void ZmDlg_Consent::ShowQuestion() {
  std::u16string title;
  std::u16string message;
  if (request_.kind >= 0 && static_cast<size_t>(request_.kind) < std::size(kKindTexts)) {
    const KindTexts& texts = kKindTexts[request_.kind];
    title = htmlui::LanguageString(texts.title);
    message = htmlui::LanguageString(texts.message);
    if (texts.formatted) {
      message = crt::FormatW(message.c_str(), request_.argument.c_str());
    }
  }
  SetText(GetElementW(u"title"), title);
  SetText(GetElementW(u"message"), message);
}

bool ZmDlg_Consent::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb != nullptr && *verb == u"yes") {
    request_.result = AnswerForYes();
  } else if (verb != nullptr && *verb == u"no") {
    request_.result = kConsentNo;
  }
  return ZmHtm_DlgCountDown::HandleHtmlCommand(command);
}

int32_t ZmDlg_Consent::AnswerForYes() {
  // A page without a "pwd" element asks for no password, so its yes stands as it is.
  const htmlayout::dom::element password = GetElementW(u"pwd");
  if (!password.is_valid()) {
    return kConsentYes;
  }
  IZemroCore* core = request_.application != nullptr ? request_.application->Core() : nullptr;
  const std::u16string text = htmlui::ValueText(password.get_value().raw());
  // Without an application or a core nothing can check the text, so even the right password counts
  // as wrong.
  return core != nullptr && core->CheckPassword(text.c_str()) != 0 ? kConsentYes : kConsentWrongPassword;
}

DWORD ConsentDialogCallback(void* request) {
  if (request == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  auto& consent = *static_cast<ZmConsentRequest*>(request);
  try {
    ZmDlg_Consent dialog(consent);
    dialog.DoModalPage(consent.resource != nullptr ? consent.resource : kConsentPage);
  } catch (const std::bad_alloc&) {
    // Takes back a yes that may have been stored before memory ran out.
    consent.result = kConsentNo;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}
