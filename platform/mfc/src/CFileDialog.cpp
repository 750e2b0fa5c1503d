/*
 * Wraps the system's open and save dialogs around m_ofn, whose pointers refer to strings and
 * buffers held by this object. The constructor fills it, DoModal passes it to the system, and the
 * getters parse whatever lpstrFile then holds. Before DoModal they therefore report the initial
 * name.
 */
#include "mfc/CFileDialog.h"

#include <algorithm>

namespace {

// The framework's own buffers: a path of MAX_PATH characters and a name of 64.
constexpr size_t kFileNameCapacity = 260;
constexpr size_t kFileTitleCapacity = 64;

std::u16string_view TextAt(const WCHAR* text) { return text != nullptr ? std::u16string_view(text) : u""; }

// The name part of a path, after its last separator.
std::u16string_view NameOf(std::u16string_view path) {
  const size_t separator = path.find_last_of(u'\\');
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : CDialog(0, parent),
      openFileDialog_(openFileDialog != FALSE),
      defaultExtension_(TextAt(defaultExtension)),
      filter_(TextAt(filter)),
      fileName_(kFileNameCapacity, u'\0'),
      fileTitle_(kFileTitleCapacity, u'\0') {
  // The system wants a list of null-terminated strings ended by an empty one, so "Text|*.txt||"
  // becomes two strings and the final null.
  std::replace(filter_.begin(), filter_.end(), u'|', u'\0');
  // At most 259 characters are copied, which leaves the last one as terminator.
  const std::u16string_view initial = TextAt(fileName).substr(0, kFileNameCapacity - 1);
  std::copy(initial.begin(), initial.end(), fileName_.begin());
  m_ofn.lpstrFile = fileName_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(fileName_.size());
  m_ofn.lpstrFileTitle = fileTitle_.data();
  m_ofn.nMaxFileTitle = static_cast<DWORD>(fileTitle_.size());
  m_ofn.lpstrDefExt = defaultExtension != nullptr ? defaultExtension_.c_str() : nullptr;
  m_ofn.lpstrFilter = filter != nullptr ? filter_.c_str() : nullptr;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = ModalOwner();
  const BOOL chosen = openFileDialog_ ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
  // Cancelling and a failure of the system dialog both come back as IDCANCEL.
  return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
  POSITION position = GetStartPosition();
  return position != nullptr ? GetNextPathName(position) : CString();
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return CString(std::u16string(NameOf(path.GetString())));
}

CString CFileDialog::GetFileTitle() const {
  const std::u16string name(GetFileName().GetString());
  // Only the last extension goes: "a.tar.gz" gives "a.tar". Without a dot the search returns npos
  // and the whole name is kept.
  return CString(name.substr(0, name.find_last_of(u'.')));
}

CString CFileDialog::GetFileExt() const {
  const std::u16string name(GetFileName().GetString());
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos ? CString() : CString(name.substr(dot + 1));
}

POSITION CFileDialog::GetStartPosition() const {
  // A POSITION is the address of a character inside lpstrFile, so it is valid only while that
  // buffer is unchanged.
  return m_ofn.lpstrFile != nullptr && m_ofn.lpstrFile[0] != u'\0' ? reinterpret_cast<POSITION>(m_ofn.lpstrFile)
                                                                   : nullptr;
}

// Several names of a multiple selection follow their folder, each terminated; one name comes as a path.
CString CFileDialog::GetNextPathName(POSITION& position) const {
  const WCHAR* current = reinterpret_cast<const WCHAR*>(position);
  const std::u16string_view first = TextAt(m_ofn.lpstrFile);
  const WCHAR* afterFirst = m_ofn.lpstrFile + first.size() + 1;
  // A second null straight after the first string means that string is already a full path.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || (current == m_ofn.lpstrFile && *afterFirst == u'\0')) {
    position = nullptr;
    return CString(std::u16string(first));
  }
  // For "C:\Docs", "a.txt", "b.txt", the first call skips the folder and returns "C:\Docs\a.txt"
  // with the position at "b.txt"; the second returns "C:\Docs\b.txt" and sets the position to
  // null.
  if (current == m_ofn.lpstrFile) {
    current = afterFirst;
  }
  const std::u16string_view name = TextAt(current);
  const WCHAR* next = current + name.size() + 1;
  position = *next != u'\0' ? reinterpret_cast<POSITION>(m_ofn.lpstrFile + (next - m_ofn.lpstrFile)) : nullptr;
  std::u16string path(first);
  // A root folder such as "C:\" already ends in a separator.
  if (!path.empty() && path.back() != u'\\') {
    path += u'\\';
  }
  return CString(path + std::u16string(name));
}
