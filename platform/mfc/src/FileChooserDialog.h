#pragma once

// The open and save dialog a user meets on the desktop, made of the platform's controls: the folder shown
// above its folders and the files the chosen type lets through, a name to type or pick, and Up to go to the
// folder above. A double click opens a folder or picks a file; a typed folder is opened, a typed name is
// taken inside the folder shown. An open dialog that wants an existing file, or a save dialog that asks
// before replacing one, says so in its message line instead.

#include <optional>
#include <string>
#include <vector>

#include "comctl/CommDlg.h"
#include "mfc/CDialog.h"

namespace mfc {

class FileChooserDialog : public CDialog {
 public:
  enum ControlId : UINT { kFolderLine = 1001, kUp, kList, kNameEdit, kTypes, kMessageLine };

  FileChooserDialog(const comctl::FileDialogRequest& request, CWnd* parent);

  // After DoModal: the path chosen, nothing when cancelled.
  const std::optional<comctl::FileDialogChoice>& Choice() const { return choice_; }
  const std::u16string& Folder() const { return folder_; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnUp();
  afx_msg void OnTypeChanged();
  afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListChanged(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnStaticBackground(WPARAM dc, LPARAM control);

  DECLARE_MESSAGE_MAP()

 private:
  struct Entry {
    std::u16string name;
    bool folder = false;
  };

  void Show(std::u16string folder);
  void ListEntries();
  void Take(const std::u16string& path);
  void Say(const std::u16string& message);
  std::u16string TypedName() const;
  int SelectedEntry() const;
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

  comctl::FileDialogRequest request_;
  std::u16string folder_;
  std::vector<Entry> entries_;
  // A save over an existing file goes through once the same path is chosen again.
  std::u16string replaceAsked_;
  std::optional<comctl::FileDialogChoice> choice_;
};

}  // namespace mfc
