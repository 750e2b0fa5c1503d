/*
 * Runs the HTML dialog that sends a file as malware or as a false positive. The page's commands
 * arrive in HandleHtmlCommand: browsing fills the file name field, submitting runs Submit,
 * cancelling closes the dialog with result 0. Submit asks for the settings password, reads and
 * checks the fields, and calls Send, which has FileToSend choose the file and passes it with the
 * report to the engine. A failed status leaves the dialog open; success sets the request's result
 * to 1 before closing.
 */
#include "settings/submit/Zm5_SubmitFileDialog.h"

#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWinThread.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/submit/SubmitEmail.h"
#include "settings/submit/SubmitReport.h"
#include "settings/submit/SubmitToEngine.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kDialogFlags = 129;
constexpr UINT kDialogPlacement = 0x3C;
constexpr DWORD kOpenProgramFlags = 0x200180C;
constexpr UINT kInformationBox = 64;
constexpr UINT kErrorBox = 16;
constexpr UINT kSentText = 3825;
constexpr UINT kIncompleteText = 3826;
constexpr DWORD kMalware = 1;
constexpr DWORD kFalsePositive = 2;
constexpr DWORD kSendFlags = 0x8040;

void ShowBox(UINT textId, UINT type, HWND owner) {
  const std::u16string text = htmlui::LanguageString(textId);
  ZmHtmMessageBox(text.c_str(), type, 0, false, owner);
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  // The search goes on behind the inserted text; otherwise replacing "%" with "%25" would find its
  // own "%" again and never end.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

Zm5_SubmitFileDialog::Zm5_SubmitFileDialog(ZmAppContext& application, settings::SubmitRequest& request)
    : ZmHtm_Dialog(kDialogFlags), application_(application), request_(request) {
  placementFlags = kDialogPlacement;
  request_.result = 0;
}

LRESULT Zm5_SubmitFileDialog::OnDocumentComplete(UINT uid) {
  // Without a display name the field is left as the page has it.
  if (request_.displayName) {
    element name = GetElementW(u"submit_filename");
    if (name.is_valid()) {
      name.set_value(json::value(std::u16string_view(*request_.displayName)));
    }
  }
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

bool Zm5_SubmitFileDialog::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb == nullptr) {
    return ZmHtm_Dialog::HandleHtmlCommand(command);
  }
  if (*verb == u"browse_exe") {
    BrowseProgram();
    return true;
  }
  if (*verb == u"submit_file") {
    Submit();
    return true;
  }
  if (*verb == u"cancel_submit") {
    request_.result = 0;
    EndWith(IDCANCEL);
    return true;
  }
  return ZmHtm_Dialog::HandleHtmlCommand(command);
}

void Zm5_SubmitFileDialog::BrowseProgram() {
  CFileDialog open(TRUE, u"exe", nullptr, kOpenProgramFlags, u"*.exe|*.exe|*.*|*.*||", AfxGetMainWnd());
  // Cancelling keeps the name already in the field.
  if (open.DoModal() != IDOK) {
    return;
  }
  element name = GetElementW(u"submit_filename");
  if (name.is_valid()) {
    name.set_value(json::value(std::u16string_view(open.GetPathName().GetString())));
  }
}

std::u16string Zm5_SubmitFileDialog::FieldText(std::u16string_view id) const {
  const element field = GetElementW(id);
  if (!field.is_valid()) {
    return {};
  }
  std::u16string text = field.get_value().get_string();
  // "%" has to go first, or the "%" of the other escapes would be escaped again: "a&b" becomes
  // "a%26b", not "a%2526b".
  ReplaceAll(text, u"%", u"%25");
  ReplaceAll(text, u"&", u"%26");
  ReplaceAll(text, u"#", u"%23");
  return text;
}

// The request's own file goes out when its flag demands it or when the field still shows the
// display name, which may differ from the real path: a file kept as C:\Quarantine\item.bin may be
// shown as C:\Users\me\tool.exe. Otherwise the field's text is taken as the path. It is read
// without FieldText, whose escapes would change a path containing "%", "&" or "#".
std::u16string Zm5_SubmitFileDialog::FileToSend() const {
  const element name = GetElementW(u"submit_filename");
  const std::u16string chosen = name.is_valid() ? name.get_value().get_string() : std::u16string();
  if ((request_.flags & settings::kSubmitAlwaysRequestFile) != 0 ||
      (request_.displayName && chosen == *request_.displayName)) {
    return request_.path;
  }
  return chosen;
}

void Zm5_SubmitFileDialog::Submit() {
  int32_t allowed = 0;
  AskSettingsPassword(application_, &allowed, kAreaChest, false, false);
  // `allowed` starts at 0, so unless the password check sets it to 1 nothing is sent and the
  // dialog stays open.
  if (allowed != 1) {
    return;
  }
  const std::u16string description = FieldText(u"additional_info");
  const std::u16string programName = FieldText(u"submit_progname");
  const std::u16string publisher = FieldText(u"submit_progpub");
  const std::u16string version = FieldText(u"submit_progver");
  // Stays 0 only when the page has no select_type field; an unknown choice in that field returns
  // below.
  DWORD kind = 0;
  if (const element type = GetElementW(u"select_type"); type.is_valid()) {
    const std::u16string chosen = type.get_value().get_string();
    if (chosen == u"false_positive") {
      kind = kFalsePositive;
    } else if (chosen == u"malware") {
      kind = kMalware;
    } else {
      ShowBox(kIncompleteText, kErrorBox, GetHwnd());
      return;
    }
  }
  const element trusted = GetElementW(u"submit_trusted_source");
  const bool trustedSource = trusted.is_valid() && trusted.get_state(STATE_CHECKED);
  // Only a false positive needs the description and the program's details; a malware report may
  // leave them empty.
  if (kind == kFalsePositive && (description.empty() || programName.empty() || publisher.empty() || version.empty())) {
    ShowBox(kIncompleteText, kErrorBox, GetHwnd());
    return;
  }
  const std::u16string email = FieldText(u"submit_email");
  if (kind == 0) {
    ShowBox(kIncompleteText, kErrorBox, GetHwnd());
    settings::StoreSubmitEmail(email);
    EndWith(IDOK);
    return;
  }
  const DWORD status = Send(kind, email, description, {programName, publisher, version}, trustedSource);
  // Comes before the status check, so the address is remembered even after a failed send.
  settings::StoreSubmitEmail(email);
  if (status != 0) {
    settings::ShowSubmitFailure(status, GetHwnd());
    return;
  }
  ShowBox(kSentText, kInformationBox, GetHwnd());
  request_.result = 1;
  EndWith(IDOK);
}

DWORD Zm5_SubmitFileDialog::Send(DWORD kind, const std::u16string& email, const std::u16string& description,
                                 const ProgramDetails& program, bool trustedSource) {
  settings::SubmitReport report;
  report.Add(u"EMAI", email);
  report.Add(u"DESC", description);
  report.Add(u"VIRU", request_.detectionName);
  report.Add(u"SCOO", request_.scanOrigin);
  report.Add(u"PRNA", program.name);
  report.Add(u"PRPU", program.publisher);
  report.Add(u"PRVE", program.version);
  report.Add(u"PRTR", trustedSource ? u"0" : u"1");
  const std::u16string file = FileToSend();
  // The engine gets an empty name when the request carries no display name.
  const std::u16string shownName = request_.displayName.value_or(u"");
  return settings::SubmitToEngine(application_.Core(), file, shownName,
                                  kind == kMalware ? u"Submit [Malware]" : u"Submit [FP]", kind, kSendFlags, report);
}
