/*
 * Runs a modal file chooser built from an in-memory template. Each change of folder goes through
 * Show, which resets the message and the pending replace question and has ListEntries rebuild the
 * rows; entries_ holds the same rows in the same order, so a list index is also an index into it.
 * Typed names and double-clicked files both end in OnOK, which opens folders itself and passes
 * other paths to Take. Take alone stores the choice and closes with IDOK.
 */
#include "FileChooserDialog.h"

#include <algorithm>

#include "FileChooserPaths.h"
#include "comctl/Button.h"
#include "comctl/ComboBox.h"
#include "comctl/CommCtrl.h"
#include "comctl/Edit.h"
#include "comctl/ListView.h"
#include "comctl/Static.h"
#include "fs/Directories.h"
#include "fs/Files.h"

namespace mfc {

namespace {

using filechooser::Join;
using Id = FileChooserDialog::ControlId;

comctl::DialogItemTemplate Control(const char16_t* className, UINT id, const char16_t* text, DWORD style, RECT rect) {
  return comctl::DialogItemTemplate{className, id, text, WS_VISIBLE | style, 0, rect};
}

comctl::DialogTemplate TemplateFor(const comctl::FileDialogRequest& request) {
  comctl::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  dialog.caption = !request.title.empty() ? request.title : (request.save ? u"Save as" : u"Open");
  dialog.rect = RECT{0, 0, 300, 214};
  dialog.fontFace = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // Single selection lets SelectedEntry stop at the first hit, and the selection stays visible
  // while the name edit has the focus. No sort style is set, as the rows must keep the order of
  // entries_.
  const DWORD listStyle = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_SINGLESEL;
  // The order here is also the tab order. Plain labels share id 0 because nothing looks them up;
  // the folder and message lines have ids since their text changes.
  dialog.items = {
      Control(WC_STATICW, 0, u"Look in:", 0, RECT{7, 9, 55, 18}),
      Control(WC_STATICW, Id::kFolderLine, u"", 0, RECT{57, 9, 240, 18}),
      Control(WC_BUTTONW, Id::kUp, u"Up", WS_TABSTOP, RECT{243, 6, 293, 20}),
      Control(WC_LISTVIEWW, Id::kList, u"", listStyle, RECT{7, 25, 293, 140}),
      Control(WC_STATICW, 0, u"File name:", 0, RECT{7, 149, 60, 158}),
      Control(WC_EDITW, Id::kNameEdit, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, RECT{62, 146, 293, 159}),
      Control(WC_STATICW, 0, u"Files of type:", 0, RECT{7, 167, 60, 176}),
      Control(WC_COMBOBOXW, Id::kTypes, u"", WS_TABSTOP | CBS_DROPDOWNLIST, RECT{62, 164, 293, 177}),
      Control(WC_STATICW, Id::kMessageLine, u"", 0, RECT{7, 182, 293, 191}),
      Control(WC_BUTTONW, IDOK, request.save ? u"Save" : u"Open", WS_TABSTOP | BS_DEFPUSHBUTTON,
              RECT{189, 194, 239, 208}),
      Control(WC_BUTTONW, IDCANCEL, u"Cancel", WS_TABSTOP, RECT{243, 194, 293, 208}),
  };
  return dialog;
}

// True for a folder as well as a file; OnOK has already dealt with folders before Take asks.
bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The names a search finds, folders or files as asked, without "." and "..".
std::vector<std::u16string> NamesMatching(const std::u16string& pattern, bool folders) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  // A pattern without a match also ends here, so an empty result does not tell an empty folder
  // from an unreadable one.
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::u16string name = found.cFileName;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder == folders && name != u"." && name != u"..") {
      names.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Sorting comes first because unique drops only neighbouring duplicates. The order is by code
// unit, so "Zeta" comes before "alpha".
void SortAndUnique(std::vector<std::u16string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::u16string WindowText(HWND window) {
  // One unit more than the length leaves room for the terminator, and the second call's count cuts
  // it off again: "abc" gets a buffer of 4 and is resized to 3.
  std::u16string text(static_cast<size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, u'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(window, text.data(), static_cast<int>(text.size())), 0)));
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(FileChooserDialog, CDialog)
ON_BN_CLICKED(kUp, OnUp)
ON_CONTROL(CBN_SELCHANGE, kTypes, OnTypeChanged)
ON_NOTIFY(NM_DBLCLK, kList, OnListDoubleClick)
ON_NOTIFY(LVN_ITEMCHANGED, kList, OnListChanged)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticBackground)
END_MESSAGE_MAP()

FileChooserDialog::FileChooserDialog(const comctl::FileDialogRequest& request, CWnd* parent)
    : CDialog(0, parent), request_(request) {
  // The list is a common control, which the home dialog's library registers for itself.
  InitCommonControls();
  InitModalIndirect(TemplateFor(request));
}

BOOL FileChooserDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = Item(kList);
  RECT client{};
  ::GetClientRect(list, &client);
  // Three quarters for the name and a quarter less 4 pixels for the type: a client width of 400
  // gives 300 and 96.
  LVCOLUMNW name{.mask = LVCF_WIDTH | LVCF_TEXT, .cx = client.right * 3 / 4, .pszText = const_cast<LPWSTR>(u"Name")};
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&name));
  LVCOLUMNW kind{.mask = LVCF_WIDTH | LVCF_TEXT, .cx = client.right / 4 - 4, .pszText = const_cast<LPWSTR>(u"Type")};
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&kind));
  HWND types = Item(kTypes);
  // Added in filter order, so the row chosen in the box is the index into request_.filter that
  // ListEntries uses.
  for (const auto& [shown, patterns] : request_.filter) {
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  // filterIndex counts from 1, and 0 or a number past the end selects the first type. With three
  // filters, 2 selects row 1 and 5 selects row 0.
  const size_t chosenType = request_.filterIndex > 0 ? request_.filterIndex - 1 : 0;
  SendMessageW(types, CB_SETCURSEL, chosenType < request_.filter.size() ? chosenType : 0, 0);
  // Only the file's name goes into the edit. Without a separator npos + 1 wraps to 0 and the whole
  // text is kept.
  const std::u16string& file = request_.initialFile;
  ::SetWindowTextW(Item(kNameEdit), file.substr(file.find_last_of(u'\\') + 1).c_str());
  // Comes after the columns and the type selection, because ListEntries needs both.
  Show(filechooser::StartFolder(request_));
  return TRUE;
}

void FileChooserDialog::Show(std::u16string folder) {
  folder_ = std::move(folder);
  // Leaving for another folder withdraws the replace question, so coming back to the same file
  // asks again.
  replaceAsked_.clear();
  ::SetWindowTextW(Item(kFolderLine), folder_.c_str());
  Say(u"");
  ListEntries();
}

// Folders first, then the files of the chosen type, each group by name.
void FileChooserDialog::ListEntries() {
  std::vector<std::u16string> folders = NamesMatching(Join(folder_, u"*"), true);
  std::vector<std::u16string> files;
  // With nothing selected CB_ERR turns into a huge size_t, fails the range check and lets every
  // file through with "*".
  const auto chosenType = static_cast<size_t>(SendMessageW(Item(kTypes), CB_GETCURSEL, 0, 0));
  const std::u16string patterns = chosenType < request_.filter.size() ? request_.filter[chosenType].second : u"*";
  for (const std::u16string& pattern : filechooser::PatternsOf(patterns)) {
    const std::vector<std::u16string> found = NamesMatching(Join(folder_, pattern), false);
    files.insert(files.end(), found.begin(), found.end());
  }
  // Overlapping patterns find a file more than once: "*.txt;a*" yields "a.txt" twice until the
  // duplicates go.
  SortAndUnique(folders);
  SortAndUnique(files);
  entries_.clear();
  for (const auto& name : folders) {
    entries_.push_back({name, true});
  }
  for (const auto& name : files) {
    entries_.push_back({name, false});
  }
  HWND list = Item(kList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t index = 0; index < entries_.size(); ++index) {
    LVITEMW row{.mask = LVIF_TEXT,
                .iItem = static_cast<int>(index),
                .pszText = const_cast<LPWSTR>(entries_[index].name.c_str())};
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    // Inserting a row sets only its first column, so the type needs a message of its own.
    LVITEMW kind{.iSubItem = 1, .pszText = const_cast<LPWSTR>(entries_[index].folder ? u"Folder" : u"File")};
    SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&kind));
  }
}

void FileChooserDialog::Say(const std::u16string& message) { ::SetWindowTextW(Item(kMessageLine), message.c_str()); }

std::u16string FileChooserDialog::TypedName() const { return WindowText(Item(kNameEdit)); }

int FileChooserDialog::SelectedEntry() const {
  // A start of -1 makes the search include the first row. The result is -1 without a selection,
  // and the range check keeps callers within entries_.
  const auto index =
      static_cast<int>(SendMessageW(Item(kList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return index >= 0 && static_cast<size_t>(index) < entries_.size() ? index : -1;
}

// The folder and the message change their text: the dialog's face wipes the old one.
LRESULT FileChooserDialog::OnStaticBackground(WPARAM, LPARAM) {
  // A system colour brush belongs to the system, so nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void FileChooserDialog::OnUp() { Show(filechooser::ParentFolder(folder_)); }

// The folder stays the same, so Show is not used and the message and a pending replace question
// remain.
void FileChooserDialog::OnTypeChanged() { ListEntries(); }

void FileChooserDialog::OnListChanged(NMHDR* header, LRESULT* result) {
  const auto& change = *reinterpret_cast<const NMLISTVIEW*>(header);
  // The notification also comes for deselection and focus changes; only a row that becomes
  // selected counts. Selecting a folder leaves the typed name alone.
  const bool selected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
  if (selected && change.iItem >= 0 && static_cast<size_t>(change.iItem) < entries_.size() &&
      !entries_[static_cast<size_t>(change.iItem)].folder) {
    ::SetWindowTextW(Item(kNameEdit), entries_[static_cast<size_t>(change.iItem)].name.c_str());
  }
  *result = 0;
}

void FileChooserDialog::OnListDoubleClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const int index = SelectedEntry();
  if (index < 0) {
    return;
  }
  const Entry& entry = entries_[static_cast<size_t>(index)];
  if (entry.folder) {
    // Join builds a new string before Show clears entries_, which leaves the entry reference
    // dangling; hence the return straight after. The name edit keeps its text, so a name typed for
    // saving survives the move.
    Show(Join(folder_, entry.name));
    return;
  }
  ::SetWindowTextW(Item(kNameEdit), entry.name.c_str());
  OnOK();
}

// Does not call the base, so the dialog stays open unless Take ends it.
void FileChooserDialog::OnOK() {
  const std::u16string typed = TypedName();
  // These are the characters Resolve trims, so a name made only of them counts as empty. A
  // selected folder is then opened; otherwise nothing happens.
  if (typed.find_first_not_of(u" \t\"") == std::u16string::npos) {
    const int index = SelectedEntry();
    if (index >= 0 && entries_[static_cast<size_t>(index)].folder) {
      Show(Join(folder_, entries_[static_cast<size_t>(index)].name));
    }
    return;
  }
  const std::u16string path = filechooser::Resolve(folder_, typed);
  if (IsFolder(path)) {
    ::SetWindowTextW(Item(kNameEdit), u"");
    Show(path);
    return;
  }
  Take(path);
}

void FileChooserDialog::Take(const std::u16string& path) {
  const bool exists = Exists(path);
  if (!request_.save && (request_.flags & OFN_FILEMUSTEXIST) && !exists) {
    Say(path + u" was not found. Check the name and try again.");
    return;
  }
  // Checked for opening and saving alike: a typed "sub\new.txt" needs the folder "sub" to exist.
  if (!IsFolder(filechooser::ParentFolder(path))) {
    Say(u"The folder of " + path + u" was not found.");
    return;
  }
  // The first attempt records the path and asks; a second with the identical text passes. Another
  // path, even one differing only in case, asks anew.
  if (request_.save && (request_.flags & OFN_OVERWRITEPROMPT) && exists && replaceAsked_ != path) {
    replaceAsked_ = path;
    Say(path + u" already exists. Choose Save again to replace it.");
    return;
  }
  const auto chosenType = static_cast<DWORD>(SendMessageW(Item(kTypes), CB_GETCURSEL, 0, 0));
  // Back to counting from 1, as in the request: row 1 is returned as 2, and 0 means there were no
  // filters. Set before EndDialog, since the caller reads it once DoModal returns.
  choice_ = comctl::FileDialogChoice{{path}, request_.filter.empty() ? 0 : chosenType + 1};
  EndDialog(IDOK);
}

}  // namespace mfc
