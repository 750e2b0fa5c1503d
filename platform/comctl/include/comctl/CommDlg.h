#pragma once

// The common file dialogs, scripted: nobody can pick a file headless, so each request is recorded and
// answered with the next choice a test scripted; with none scripted the dialog is cancelled at once.
// The answer is written into the request as the home dialog writes it (the path, or for several files of a
// multiple selection the folder and the names, each terminated, with one more terminator at the end).

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;
inline constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
inline constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// CommDlgExtendedError's answers.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEW {
  DWORD lStructSize = sizeof(OPENFILENAMEW);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  // Pairs of texts (what the user reads, the patterns), each terminated, ended by an empty text.
  LPCWSTR lpstrFilter = nullptr;
  LPWSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  // 1 for the first pair of the filter.
  DWORD nFilterIndex = 0;
  // In: the initial name; out: the choice. Its size in characters is nMaxFile.
  LPWSTR lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  LPWSTR lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  LPCWSTR lpstrInitialDir = nullptr;
  LPCWSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  // Added to a chosen name that has no extension.
  LPCWSTR lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCWSTR lpTemplateName = nullptr;
  void* pvReserved = nullptr;
  DWORD dwReserved = 0;
  DWORD FlagsEx = 0;
};

BOOL GetOpenFileNameW(OPENFILENAMEW* request);
BOOL GetSaveFileNameW(OPENFILENAMEW* request);
// Why the calling thread's last file dialog answered FALSE; 0 when it was cancelled.
DWORD CommDlgExtendedError();

namespace comctl {

struct FileDialogRequest {
  bool save = false;
  HWND owner = nullptr;
  std::vector<std::pair<std::u16string, std::u16string>> filter;
  DWORD filterIndex = 0;
  std::u16string initialFile;
  std::u16string initialFolder;
  std::u16string title;
  std::u16string defaultExtension;
  DWORD flags = 0;
  DWORD fileCapacity = 0;
};

// What the user picks: full paths (several only where multiple selection is allowed; only the first
// counts otherwise) and the filter pair they had chosen (0 keeps the request's). No paths: Cancel.
struct FileDialogChoice {
  std::vector<std::u16string> paths;
  DWORD filterIndex = 0;
};

// Asked on the calling thread when no scripted choice waits: the dialog a user answers on a desktop. Without
// one (the default) such a dialog is cancelled.
using FileDialogChooser = std::optional<FileDialogChoice> (*)(const FileDialogRequest& request);
void SetFileDialogChooser(FileDialogChooser chooser);

void ScriptFileDialogChoice(FileDialogChoice choice);
std::vector<FileDialogRequest> RecordedFileDialogs();
// Forgets the requests and the choices not yet used.
void ClearFileDialogScript();

}  // namespace comctl
