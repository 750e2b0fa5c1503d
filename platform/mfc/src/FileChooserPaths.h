#pragma once

// The paths the desktop's file dialog works with: Windows paths of the machine's drives, a folder always
// without its trailing separator except a drive's root ("C:\").

#include <string>
#include <vector>

#include "comctl/CommDlg.h"

namespace mfc::filechooser {

// The request's folder, else the folder of its file's path, else the first drive's root.
std::u16string StartFolder(const comctl::FileDialogRequest& request);
// The folder above; a drive's root is its own.
std::u16string ParentFolder(const std::u16string& folder);
// A name inside the folder.
std::u16string Join(const std::u16string& folder, const std::u16string& name);
// What the user typed, as a full path: a drive's path or a network one as it is, one from the root on the
// folder's drive, anything else inside the folder. Surrounding blanks and quotes go.
std::u16string Resolve(const std::u16string& folder, std::u16string typed);
// A filter's patterns, "*.exe;*.com" as two.
std::vector<std::u16string> PatternsOf(const std::u16string& patterns);

}  // namespace mfc::filechooser
