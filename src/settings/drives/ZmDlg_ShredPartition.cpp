/*
 * Shows a random code on the page and compares what the user types with it. DoModal draws a new
 * code before the page runs, OnDocumentComplete writes it into the question, and OnOK reports the
 * comparison through the caller's pointer before the base class handles OK.
 */
#include "settings/drives/ZmDlg_ShredPartition.h"

#include <string_view>

#include "crt/CaseFold.h"
#include "crt/Random.h"
#include "htmlui/elements/ValueText.h"
#include "win32/Window.h"

namespace {

constexpr UINT kShredWindowFlags = 131;
constexpr std::u16string_view kAlphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kCodeLength = 5;

}  // namespace

std::u16string DrawShredCode() {
  std::u16string code;
  for (size_t index = 0; index < kCodeLength; ++index) {
    code += kAlphabet[crt::RandomBelow(static_cast<uint32_t>(kAlphabet.size()))];
  }
  return code;
}

ZmDlg_ShredPartition::ZmDlg_ShredPartition(CWnd* parent, int32_t* answer)
    : ZmHtm_Dialog(kShredWindowFlags, parent), answer_(answer) {}

INT_PTR ZmDlg_ShredPartition::DoModal() {
  code_ = DrawShredCode();
  return DoModalPage(u"IDR_HTM_DIALOG_SHRED_PARTITION");
}

LRESULT ZmDlg_ShredPartition::OnDocumentComplete(UINT uid) {
  htmlayout::dom::element question = GetElementW(u"shredder_partition_question");
  if (question.is_valid()) {
    question.set_value(json::value(std::u16string_view(code_)));
  }
  const LRESULT answer = ZmHtm_Dialog::OnDocumentComplete(uid);
  ::SetForegroundWindow(GetHwnd());
  return answer;
}

void ZmDlg_ShredPartition::OnOK() {
  const htmlayout::dom::element typed = GetElementW(u"shredder_partition_answer");
  const std::u16string text = typed.is_valid() ? htmlui::ValueText(typed.get_value().raw()) : std::u16string();
  // Written only on OK, so after a cancel the caller's value is unchanged; a pointer that is given
  // must stay valid until then.
  if (answer_ != nullptr) {
    *answer_ = crt::EqualsIgnoreAsciiCase(text, code_) ? 1 : 0;
  }
  ZmHtm_Dialog::OnOK();
}
