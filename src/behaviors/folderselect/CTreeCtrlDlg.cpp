/*
 * Runs the folder dialog and keeps its tree, its edit box and the chosen paths in step. Typed text
 * goes through OnEditKillFocus into the tree's path list, the check boxes are redrawn from that
 * list, and the text rebuilt from it returns to the edit box. OnOK does the same for text still
 * being typed and refuses to close with nothing chosen.
 */
#include "behaviors/folderselect/CTreeCtrlDlg.h"

#include "behaviors/folderselect/FolderSelectionResources.h"
#include "comctl/DialogTemplates.h"
#include "comctl/Edit.h"
#include "gdi/Images.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "modules/Modules.h"
#include "win32/Display.h"

using folderselect::kPathsEdit;

BEGIN_MESSAGE_MAP(CTreeCtrlDlg, CSimpleResizingDlg)
ON_CONTROL(EN_KILLFOCUS, kPathsEdit, OnEditKillFocus)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTreeCtrlDlg::CTreeCtrlDlg(const std::u16string& initialText, bool allowFiles, CWnd* parent)
    : CSimpleResizingDlg(folderselect::kFolderDialogTemplate, parent),
      allowFiles_(allowFiles),
      resultText_(initialText) {
  const LPCWSTR iconName = MAKEINTRESOURCEW(folderselect::kDialogIcon);
  icon_ = LoadIconW(AfxFindResourceHandle(iconName, RT_GROUP_ICON), iconName);
  const HMODULE language = htmlui::ResourceModules().language.Module();
  // hasTemplate_ stays false here, and DoModal then returns -1 without opening a window.
  if (language == nullptr) {
    return;
  }
  // The template is registered only when the module does not have it yet, so later dialogs reuse
  // it; the second lookup fetches the result.
  if (!comctl::FindDialogTemplate(language, folderselect::kFolderDialogTemplate)) {
    folderselect::RegisterFolderDialogTemplate(language);
  }
  if (auto description = comctl::FindDialogTemplate(language, folderselect::kFolderDialogTemplate)) {
    InitModalIndirect(std::move(*description));
    hasTemplate_ = true;
  }
}

INT_PTR CTreeCtrlDlg::DoModal() { return hasTemplate_ ? CSimpleResizingDlg::DoModal() : -1; }

void CTreeCtrlDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, folderselect::kTreeControl, tree_);
  DDX_Text(exchange, kPathsEdit, chosenPaths_);
}

BOOL CTreeCtrlDlg::OnInitDialog() {
  // Must come first: its data exchange attaches tree_ to the control that InitTree fills.
  CSimpleResizingDlg::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  tree_.InitTree(resultText_, allowFiles_);
  chosenPaths_ = resultText_.c_str();
  CWnd* edit = GetDlgItem(kPathsEdit);
  if (edit != nullptr) {
    // The data exchange ran while chosenPaths_ was still empty, so the text is set by hand.
    edit->SetWindowText(chosenPaths_);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
  // FALSE keeps the focus on the edit box instead of the dialog's first control.
  return FALSE;
}

void CTreeCtrlDlg::OnOK() {
  const CWnd* edit = GetDlgItem(kPathsEdit);
  // Enter presses OK without taking the focus from the edit box, so the typed text has not been
  // read yet.
  if (edit != nullptr && GetFocus() == edit) {
    OnEditKillFocus();
  }
  if (tree_.Paths().LastBuiltText().empty()) {
    ShowMessage(folderselect::LoadLanguageString(folderselect::kNothingChosenString));
    return;
  }
  // The base's data exchange copies the edit box into chosenPaths_, which ResultText returns.
  CSimpleResizingDlg::OnOK();
}

void CTreeCtrlDlg::OnEditKillFocus() {
  CWnd* edit = GetDlgItem(kPathsEdit);
  // The edit also loses the focus while the dialog is taken down.
  if (edit == nullptr || tree_.m_hWnd == nullptr || !ContinueModal()) {
    return;
  }
  CString typed;
  edit->GetWindowText(typed);
  std::u16string text = typed.GetString();
  std::u16string rejected;
  // Replaces the whole choice with the typed paths and collects those that are not directories
  // when files are not allowed.
  tree_.Paths().Parse(text, allowFiles_, &rejected);
  const HTREEITEM top = tree_.GetRootItem();
  // Old check marks are cleared first, so that items no longer chosen do not keep theirs when the
  // states are refreshed.
  tree_.SetSubtreeState(top, kUnchecked);
  tree_.RefreshStates(top);
  resultText_ = tree_.Paths().BuildText();
  chosenPaths_ = resultText_.c_str();
  ShowMessage(rejected.empty()
                  ? std::u16string()
                  : crt::FormatW(folderselect::LoadLanguageString(folderselect::kRejectedPathsString).c_str(),
                                 rejected.c_str()));
  edit->SetWindowText(chosenPaths_);
}

void CTreeCtrlDlg::ShowMessage(const std::u16string& message) {
  if (CWnd* line = GetDlgItem(folderselect::kMessageLine)) {
    line->SetWindowText(message.c_str());
  }
}

// The tree takes the growth in both directions, the rows below it move down and widen, and the
// buttons keep their distance from the corner.
void CTreeCtrlDlg::OnSizeChildren(int dx, int dy) {
  MoveControl(0, 0, dx, dy, folderselect::kTreeControl);
  MoveControl(0, dy, 0, 0, folderselect::kPathsLabel);
  MoveControl(0, dy, dx, 0, kPathsEdit);
  MoveControl(0, dy, dx, 0, folderselect::kMessageLine);
  MoveControl(dx, dy, 0, 0, IDOK);
  MoveControl(dx, dy, 0, 0, IDCANCEL);
}

void CTreeCtrlDlg::OnPaint() {
  // Each branch creates exactly one CPaintDC; a second one for the same message would find nothing
  // left to paint.
  if (IsIconic()) {
    DrawMinimisedIcon();
    return;
  }
  CSimpleResizingDlg::OnPaint();
}

void CTreeCtrlDlg::DrawMinimisedIcon() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  // Adding 1 rounds an odd gap up: a client width of 37 and an icon of 32 give 3.
  dc.DrawIcon((client.right - client.left - iconWidth + 1) / 2, (client.bottom - client.top - iconHeight + 1) / 2,
              icon_);
}
