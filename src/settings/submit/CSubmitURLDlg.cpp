/*
 * Runs the resource dialog that reports a file as a false positive. The constructor clears the
 * request's result and registers the template, which has to happen before the caller's DoModal;
 * OnInitDialog then fills in the name and the e-mail address. OK follows the agree box through
 * EnableOk. OnOK collects the texts and hands them to Send, which builds the report, lets tagged
 * extra data replace the file or the name, and returns the engine's status. A missing description
 * or a nonzero status leaves the dialog open; success sets the result to 1 and closes it.
 */
#include "settings/submit/CSubmitURLDlg.h"

#include "comctl/Button.h"
#include "gdi/Images.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "modules/Modules.h"
#include "settings/submit/SubmitDialogTemplate.h"
#include "settings/submit/SubmitEmail.h"
#include "settings/submit/SubmitReport.h"
#include "settings/submit/SubmitToEngine.h"
#include "settings/submit/TaggedData.h"
#include "win32/Display.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Asked of a minimised window for the icon it is dragged with.
constexpr UINT kQueryDragIcon = 0x0037;
constexpr UINT kInformationBox = 64;
constexpr UINT kErrorBox = 16;
constexpr UINT kSentText = 3825;
constexpr UINT kIncompleteText = 3826;
constexpr DWORD kFalsePositive = 2;
constexpr DWORD kFlagsWithoutFile = 0x8140;
constexpr DWORD kFlagsWithFile = 0x8040;
// Shorter extra data holds no record.
constexpr size_t kShortestTaggedData = 8;

void ShowBox(UINT textId, UINT type, HWND owner) {
  const std::u16string text = htmlui::LanguageString(textId);
  ZmHtmMessageBox(text.c_str(), type, 0, false, owner);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSubmitURLDlg, CDialog)
ON_WM_PAINT()
ON_MESSAGE(kQueryDragIcon, OnQueryDragIcon)
ON_BN_CLICKED(settings::kSubmitAgreeCheck, OnAgreeClicked)
END_MESSAGE_MAP()

CSubmitURLDlg::CSubmitURLDlg(ZmAppContext& application, settings::SubmitRequest& request, CWnd* parent)
    : CDialog(settings::kSubmitDialogTemplate, parent), application_(application), request_(request) {
  request_.result = 0;
  settings::RegisterSubmitDialogTemplate(AfxGetResourceHandle());
  const LPCWSTR iconName = MAKEINTRESOURCEW(settings::kSubmitDialogIcon);
  // LoadIconW returns a shared icon, so the dialog does not have to destroy it.
  icon_ = LoadIconW(AfxFindResourceHandle(iconName, RT_GROUP_ICON), iconName);
}

BOOL CSubmitURLDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  if (CWnd* name = GetDlgItem(settings::kSubmitFileNameEdit)) {
    name->SetWindowText(request_.displayName.value_or(request_.path).c_str());
  }
  if (CWnd* email = GetDlgItem(settings::kSubmitEmailEdit)) {
    email->SetWindowText(settings::StoredSubmitEmail().c_str());
  }
  // The agree box starts unchecked, so this disables OK until the user ticks it.
  EnableOk();
  if (CWnd* trusted = GetDlgItem(settings::kSubmitTrustedCheck)) {
    trusted->EnableWindow(TRUE);
  }
  SetForegroundWindow();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

// Does not call CDialog::OnOK, which would close the dialog: each early return leaves it open,
// with the user's texts kept for another try.
void CSubmitURLDlg::OnOK() {
  const std::u16string description = ItemText(settings::kSubmitDescriptionEdit);
  if (description.empty()) {
    ShowBox(kIncompleteText, kErrorBox, m_hWnd);
    return;
  }
  const std::u16string email = ItemText(settings::kSubmitEmailEdit);
  const DWORD status = Send(email, description);
  // Stored before the status is looked at, so the address is remembered even when sending fails.
  settings::StoreSubmitEmail(email);
  if (status != 0) {
    settings::ShowSubmitFailure(status, m_hWnd);
    return;
  }
  ShowBox(kSentText, kInformationBox, m_hWnd);
  request_.result = 1;
  EndDialog(IDOK);
}

DWORD CSubmitURLDlg::Send(const std::u16string& email, const std::u16string& description) {
  settings::SubmitReport report;
  report.Add(u"EMAI", email);
  report.Add(u"DESC", description);
  report.Add(u"SCOO", request_.scanOrigin);
  report.Add(u"PRTR", IsChecked(settings::kSubmitTrustedCheck) ? u"1" : u"0");
  std::u16string file = request_.path;
  std::u16string displayName;
  DWORD flags = kFlagsWithoutFile;
  // Parsed after the four fixed fields are added, since those count towards the limit of 30 and
  // leave room for 26 more records, FILE and DISP included.
  if (request_.extraData.size() > kShortestTaggedData) {
    const settings::TaggedFileAndName tagged = settings::ParseTaggedData(request_.extraData, report);
    if (tagged.file) {
      file = *tagged.file;
      flags = kFlagsWithFile;
    }
    displayName = tagged.displayName.value_or(u"");
  }
  // The name falls back to the request's path even when a FILE record replaced the file:
  // "FILE0003abc" sends abc under the request's path.
  if (displayName.empty()) {
    displayName = request_.path;
  }
  return settings::SubmitToEngine(application_.Core(), file, displayName, u"Submit [FP]", kFalsePositive, flags,
                                  report);
}

void CSubmitURLDlg::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  // Made only when minimised: CPaintDC validates the update region, so a Default() after it would
  // find nothing left to paint.
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  // The added 1 rounds an odd remainder up: a client width of 37 and an icon width of 32 give (37
  // - 32 + 1) / 2 = 3.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, icon_);
}

LRESULT CSubmitURLDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }

// An auto check box has already changed its state when BN_CLICKED arrives, so EnableOk reads the
// new one.
void CSubmitURLDlg::OnAgreeClicked() { EnableOk(); }

void CSubmitURLDlg::EnableOk() {
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->EnableWindow(IsChecked(settings::kSubmitAgreeCheck) ? TRUE : FALSE);
  }
}

std::u16string CSubmitURLDlg::ItemText(int id) const {
  const CWnd* item = GetDlgItem(id);
  if (item == nullptr) {
    return {};
  }
  CString text;
  item->GetWindowText(text);
  return text.GetString();
}

bool CSubmitURLDlg::IsChecked(int id) const {
  const CWnd* item = GetDlgItem(id);
  return item != nullptr && item->SendMessage(BM_GETCHECK) == BST_CHECKED;
}
