/*
 * Routes an alert by its kind: OnDocumentComplete calls the method that fills the page, and OnOK
 * the one that writes the answer. Both work on the same untyped answer pointer, so the kind must
 * match the record the caller passed. The element helpers look an id up anew on every call and
 * tolerate a missing element, which lets one class serve pages with different controls.
 */
#include "app/dialogs/alert/ZmDlg_Alert.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/ZmAppContext.h"

namespace {

int32_t ReadSetting(IZemroCore* core, LPCWSTR url) {
  int32_t value = 0;
  // A missing core and a failed read both give 0, so callers cannot tell them from a setting that
  // is off.
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    return 0;
  }
  return value;
}

}  // namespace

ZmDlg_Alert::ZmDlg_Alert(ZmAppContext& context, int32_t alertKind, void* answerRecord, AlertTexts* detailRecord)
    : kind(alertKind), detail(detailRecord), answer(answerRecord), context_(context) {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}

LRESULT ZmDlg_Alert::OnDocumentComplete(UINT uid) {
  // Read before the switch because fill methods hide parts of the page by it; the answer methods
  // use the same value later.
  community = ReadSetting(context_.Core(), settings_keys::kCommunity);
  switch (kind) {
    case kAlertBlockedThreat:
      FillBlockedThreat();
      break;
    case kAlertRootkits:
    case kAlertSuspiciousItems:
      FillHiddenItems();
      break;
    case kAlertThreatDetected:
      FillThreatDetected();
      break;
    case kAlertBehaviorShield:
      FillBehaviorShield();
      break;
    case kAlertFileReputation:
      FillFileReputation();
      break;
    case kAlertAutoSandbox:
      FillAutoSandbox();
      break;
    case kAlertSafeDesktopProgram:
      FillSafeDesktopProgram();
      break;
    case kAlertCertificateException:
      FillCertificateException();
      break;
    default:
      break;
  }
  FillSubmitBox();
  return ZmHtm_DlgTopmost::OnDocumentComplete(uid);
}

void ZmDlg_Alert::OnOK() {
  switch (kind) {
    case kAlertBlockedThreat:
      AnswerBlockedThreat();
      break;
    case kAlertRootkits:
    case kAlertSuspiciousItems:
      AnswerHiddenItems();
      break;
    case kAlertThreatDetected:
      AnswerThreatDetected();
      break;
    case kAlertBehaviorShield:
      AnswerBehaviorShield();
      break;
    case kAlertFileReputation:
      AnswerFileReputation();
      break;
    case kAlertAutoSandbox:
      AnswerAutoSandbox();
      break;
    case kAlertCertificateException:
      AnswerCertificateException();
      break;
    // The safe-desktop kind ends here too: nothing is written to its record, but the submit choice
    // is still saved.
    default:
      break;
  }
  // The answers and the submit box are read from the page's controls, so both come before the base
  // ends the dialog.
  SaveSubmitChoice();
  ZmHtm_DlgTopmost::OnOK();
}

void ZmDlg_Alert::FillSubmitBox() {
  if (!GetElementW(u"submit").is_valid()) {
    return;
  }
  if (ReadSetting(context_.Core(), settings_keys::kSubmitFileToVirusLab) != 0) {
    SetStates(u"submit", STATE_CHECKED, 0);
  } else {
    // Clears the state explicitly, so that a box the page itself marks as checked still follows
    // the setting.
    SetStates(u"submit", 0, STATE_CHECKED);
  }
}

void ZmDlg_Alert::SaveSubmitChoice() {
  IZemroCore* core = context_.Core();
  // IsChecked is false for a missing element, so without this test a page that has no box would
  // overwrite the setting with 0.
  if (core == nullptr || !GetElementW(u"submit").is_valid()) {
    return;
  }
  core->SetPropertyInt(settings_keys::kSubmitFileToVirusLab, IsChecked(u"submit") ? 1 : 0);
}

void ZmDlg_Alert::SetText(std::u16string_view id, const char16_t* text) const {
  htmlayout::dom::element element = GetElementW(id);
  if (element.is_valid() && text != nullptr) {
    element.set_text(text);
  }
}

void ZmDlg_Alert::Remove(std::u16string_view id) const {
  htmlayout::dom::element element = GetElementW(id);
  if (element.is_valid()) {
    element.destroy();
  }
}

void ZmDlg_Alert::SetAttribute(std::u16string_view id, const char* name, const char16_t* value) const {
  htmlayout::dom::element element = GetElementW(id);
  if (element.is_valid()) {
    element.set_attribute(name, value);
  }
}

void ZmDlg_Alert::Collapse(std::u16string_view id) const {
  htmlayout::dom::element element = GetElementW(id);
  if (element.is_valid()) {
    // Unlike Remove, this keeps the element in the page, so its value and state can still be read
    // on OK.
    element.set_style_attribute("visibility", u"collapse");
  }
}

void ZmDlg_Alert::SetStates(std::u16string_view id, UINT set, UINT clear) const {
  htmlayout::dom::element element = GetElementW(id);
  if (element.is_valid()) {
    element.set_state(set, clear);
  }
}

bool ZmDlg_Alert::IsChecked(std::u16string_view id) const {
  const htmlayout::dom::element element = GetElementW(id);
  return element.is_valid() && element.get_state(STATE_CHECKED);
}

std::u16string ZmDlg_Alert::ControlWord(std::u16string_view id) const { return GetValue(id).get_string(); }
