#pragma once

// The framework's file dialog over GetOpenFileNameW/GetSaveFileNameW (scripted, see comctl/CommDlg.h). The
// filter is written with "|" between its texts ("*.exe|*.exe|*.*|*.*||"). Callers may change m_ofn before
// DoModal, for instance to give a larger name buffer for a multiple selection.

#include <vector>

#include "comctl/CommDlg.h"
#include "mfc/CDialog.h"

class CFileDialog : public CDialog {
 public:
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  OPENFILENAMEW m_ofn;

  // IDOK with a choice, else IDCANCEL.
  INT_PTR DoModal() override;

  // The (first) chosen path, its name, the name without its extension, and the extension without its dot.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFileExt() const;
  // Walks every chosen path (one without multiple selection).
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& position) const;

 private:
  bool openFileDialog_;
  std::u16string defaultExtension_;
  std::u16string filter_;
  std::vector<WCHAR> fileName_;
  std::vector<WCHAR> fileTitle_;
};
