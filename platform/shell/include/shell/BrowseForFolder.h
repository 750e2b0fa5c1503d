#pragma once

// The shell's folder dialog, scripted: nobody can pick a folder headless, so each request is recorded and
// answered with the next folder a test scripted (as a path, answered as its item identifier list); with
// none scripted the dialog is cancelled at once.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "shell/ItemIdList.h"

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
inline constexpr UINT BIF_STATUSTEXT = 0x00000004;
inline constexpr UINT BIF_EDITBOX = 0x00000010;
inline constexpr UINT BIF_VALIDATE = 0x00000020;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
inline constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
inline constexpr UINT BIF_NONEWFOLDERBUTTON = 0x00000200;
inline constexpr UINT BIF_BROWSEINCLUDEFILES = 0x00004000;

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
  HWND hwndOwner = nullptr;
  PCIDLIST_ABSOLUTE pidlRoot = nullptr;
  // MAX_PATH characters: receives the chosen item's display name.
  LPWSTR pszDisplayName = nullptr;
  LPCWSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  // Not called: no dialog window is made.
  BFFCALLBACK lpfn = nullptr;
  LPARAM lParam = 0;
  // Receives the chosen item's image in the system image list.
  int iImage = 0;
};

// The chosen folder's list, to be freed with ILFree (CoTaskMemFree); null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* request);

namespace shell {

struct FolderDialogRequest {
  HWND owner = nullptr;
  std::u16string title;
  UINT flags = 0;
  // Whether the dialog was limited to a part of the namespace.
  bool rooted = false;
};

// The folder the user picks, a path the namespace knows ("C:\Data"); empty: Cancel.
void ScriptFolderDialogChoice(std::u16string path);
std::vector<FolderDialogRequest> RecordedFolderDialogs();
// Forgets the requests and the choices not yet used.
void ClearFolderDialogScript();

}  // namespace shell
