#pragma once

// The suite's base library (kdhBase) as the program calls it. Texts are the English ones of a home
// system; the base-language module is "kdhBaseLang.dll" in the suite's program folder (English, 1033).

#include <string>
#include <vector>

#include "crt/WinTypes.h"

// Counted: each initialisation wants its free. Both answer ERROR_SUCCESS.
DWORD basInitLibrary(DWORD flags);
DWORD basFreeLibrary();

// The system's text for an error code ("Access is denied."; "Error <code>." for codes without a text)
// into `buffer` of `size` units: ERROR_SUCCESS, or ERROR_INSUFFICIENT_BUFFER with the text cut to fit.
DWORD basGetErrorString(DWORD code, LPWSTR buffer, DWORD size);
DWORD basGetComputerName(LPWSTR buffer, DWORD size);
// Makes the folders a path needs: with `isFolder` 1 the path itself, with 0 the folder the file lies in.
DWORD basValidatePath(LPCWSTR path, DWORD isFolder);
// `folder`, one backslash and `name` into `buffer` of `size` units: ERROR_SUCCESS or ERROR_INSUFFICIENT_BUFFER.
DWORD basCreatePath(LPCWSTR folder, LPCWSTR name, LPWSTR buffer, DWORD size);

// The base-language module (loaded once, as data), null when it cannot be loaded.
HMODULE basGetBaseLang();
// The language of the base-language module (1033), whichever kind is asked.
DWORD basGetLanguage(DWORD kind);
// A string of the base-language module, as LoadStringW answers it.
int basGetString(UINT id, LPWSTR buffer, int size);
// The string number of a shield's friendly name in the base-language module, 0 for an unknown name.
UINT basFriendlyShieldName(LPCWSTR providerName, DWORD reserved1, DWORD reserved2);
// Whether the installation lists the component in the "product.groups" of its setup file as installed (=1).
BOOL basIsComponentInstalled(LPCWSTR component);
// The installed Internet Explorer's major and minor version from the machine's registry, in its 64-bit view
// when `view64` is set: ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND when no version is recorded.
DWORD basGetIeVersion(DWORD* major, DWORD* minor, BOOL view64);
// The product code the maker's services file an edition under: the edition's own number for the editions
// the suite sells (1, 2, 3, 12 and 14), 0 for any other.
int basGetProductMarkType(int edition);
// The 64-bit number of the two halves with the user locale's digit grouping (1033: "1,234,567") into `buffer`
// of `size` units: ERROR_SUCCESS or ERROR_INSUFFICIENT_BUFFER.
DWORD basFormatNumber(DWORD low, DWORD high, LPWSTR buffer, DWORD size);

// There is no secure desktop here: the callback runs at once on the calling thread, whose message loop
// then serves the dialog it shows; the call is recorded. Answers the callback's result.
using SecureDesktopCallback = DWORD (*)(void* request);
DWORD CallOnSecureDesktop(SecureDesktopCallback callback, void* request, DWORD flags);

namespace suite::base {

struct SecureDesktopCall {
  void* request;
  DWORD flags;
};
std::vector<SecureDesktopCall> RecordedSecureDesktopCalls();
void ClearRecordedSecureDesktopCalls();

}  // namespace suite::base
