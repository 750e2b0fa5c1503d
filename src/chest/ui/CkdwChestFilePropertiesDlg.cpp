/*
 * Builds the dialog from a template in the language module, fills a two-column list from its own
 * copy of the entry and lets the comment be edited. The constructor prepares the template, DoModal
 * refuses to run without it, and OnInitDialog makes the columns before it adds rows. The comment
 * passes through DoDataExchange in both directions, so the caller reads it from the public member
 * after DoModal.
 */
#include "chest/ui/CkdwChestFilePropertiesDlg.h"

#include <algorithm>
#include <utility>

#include "chest/ui/ChestPropertiesTemplate.h"
#include "comctl/DialogTemplates.h"
#include "comctl/ListView.h"
#include "crt/Format.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWaitCursor.h"

namespace {

constexpr UINT kNameHeader = 234;
constexpr UINT kValueHeader = 235;
constexpr int kNameWidth = 85;
constexpr int kValueWidth = 285;

constexpr UINT kCategoryName = 203;
constexpr UINT kFileSizeName = 204;
constexpr UINT kFileTimeName = 205;
constexpr UINT kFileName = 206;
constexpr UINT kFolderName = 207;
constexpr UINT kVirusName = 208;
constexpr UINT kRestoreName = 210;
constexpr UINT kTransferTimeName = 211;
constexpr UINT kNotRestorableText = 215;
constexpr UINT kChestIdName = 271;

std::u16string CategoryText(int category) {
  switch (category) {
    case kChestCategoryVir:
      return htmlui::LanguageString(212);
    case kChestCategorySystem:
      return htmlui::LanguageString(213);
    case kChestCategoryUser:
      return htmlui::LanguageString(214);
    // A category outside the three known ones leaves the value cell empty; the row itself is still
    // added.
    default:
      return {};
  }
}

}  // namespace

// Edits go to the separate comment member and never change entry_. Without a language module or a
// template hasTemplate_ stays false, which DoModal turns into -1.
CkdwChestFilePropertiesDlg::CkdwChestFilePropertiesDlg(DWORD id, const ChestEntryInfo& entry, CWnd* parent)
    : CSimpleResizingDlg(kChestPropertiesTemplate, parent), chestId(id), comment(entry.Comment.c_str()), entry_(entry) {
  const HMODULE language = htmlui::ResourceModules().language.Module();
  if (language == nullptr) {
    return;
  }
  RegisterChestPropertiesTemplate(language);
  if (auto description = comctl::FindDialogTemplate(language, kChestPropertiesTemplate)) {
    InitModalIndirect(std::move(*description));
    hasTemplate_ = true;
  }
}

INT_PTR CkdwChestFilePropertiesDlg::DoModal() { return hasTemplate_ ? CSimpleResizingDlg::DoModal() : -1; }

void CkdwChestFilePropertiesDlg::DoDataExchange(CDataExchange* exchange) {
  CSimpleResizingDlg::DoDataExchange(exchange);
  DDX_Control(exchange, kChestPropertyList, properties_);
  DDX_Text(exchange, kChestCommentField, comment);
  // Has to follow the DDX_Text of its field directly, as MFC applies the check to the control
  // exchanged last.
  DDV_MaxChars(exchange, comment, kMaximumCommentLength);
}

BOOL CkdwChestFilePropertiesDlg::OnInitDialog() {
  // Comes first because properties_ has no window until the first data exchange has attached it.
  CSimpleResizingDlg::OnInitDialog();
  properties_.InsertColumn(0, htmlui::LanguageString(kNameHeader).c_str(), LVCFMT_LEFT, kNameWidth);
  properties_.InsertColumn(1, htmlui::LanguageString(kValueHeader).c_str(), LVCFMT_LEFT, kValueWidth);
  properties_.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  {
    const CWaitCursor wait;
    FillProperties();
  }
  UpdateData(FALSE);
  return TRUE;
}

void CkdwChestFilePropertiesDlg::FillProperties() {
  AddProperty(htmlui::LanguageString(kFileName), entry_.OrigFileName);
  AddProperty(htmlui::LanguageString(kFolderName), entry_.OrigFolder);
  AddProperty(htmlui::LanguageString(kFileSizeName), crt::FormatW(u"%ld", static_cast<int32_t>(entry_.FileSize)));
  AddProperty(htmlui::LanguageString(kFileTimeName), ChestTimeText(entry_.FileTime));
  AddProperty(htmlui::LanguageString(kTransferTimeName), ChestTimeText(entry_.TransferTime));
  AddProperty(htmlui::LanguageString(kCategoryName), CategoryText(entry_.Category));
  AddProperty(htmlui::LanguageString(kVirusName), entry_.Virus);
  // The row appears only for an entry that cannot be restored; a Restore of 1 adds nothing.
  if (entry_.Restore != 1) {
    AddProperty(htmlui::LanguageString(kRestoreName), htmlui::LanguageString(kNotRestorableText));
  }
  AddProperty(htmlui::LanguageString(kChestIdName), crt::FormatW(u"%ld", static_cast<int32_t>(entry_.ChestId)));
  // Names and values are paired by index, so the shorter list sets the limit: three names with two
  // values give two rows.
  const size_t extras = std::min(entry_.ExtraNames.size(), entry_.ExtraValues.size());
  for (size_t index = 0; index < extras; ++index) {
    AddProperty(entry_.ExtraNames[index], entry_.ExtraValues[index]);
  }
}

void CkdwChestFilePropertiesDlg::AddProperty(const std::u16string& name, const std::u16string& value) {
  // Inserting at the current count appends, so the rows stand in the order of the calls. The
  // returned index is the one the value's column needs.
  const int row = properties_.InsertItem(properties_.GetItemCount(), name.c_str());
  properties_.SetItemText(row, 1, value.c_str());
}

// The list takes up the growth in both directions. The label and the comment field move down, the
// field also widening, and the buttons keep to the bottom right corner.
void CkdwChestFilePropertiesDlg::OnSizeChildren(int dx, int dy) {
  MoveControl(0, 0, dx, dy, kChestPropertyList);
  MoveControl(0, dy, 0, 0, kChestCommentLabel);
  MoveControl(0, dy, dx, 0, kChestCommentField);
  MoveControl(dx, dy, 0, 0, IDOK);
  MoveControl(dx, dy, 0, 0, IDCANCEL);
}
