#pragma once

// The home platform's INI calls over documents of the machine prefix, sharing the document lock of
// LockedDocument.h with every other reader and writer of the same files. A file that starts with the
// UTF-16LE byte order mark stays UTF-16LE; any other file, and a new one, is text in the ANSI code page.
// Lines are written with CR LF; lines the call does not change are kept as they were.

#include "crt/WinTypes.h"

// A null `key` removes the section, a null `value` the key; otherwise the value is set, the key added at
// the end of its section and the section at the end of the file when missing. FALSE with the last error.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// The value without surrounding blanks, or `defaultValue` without trailing blanks. A null `section` lists
// the sections, a null `key` the section's keys, each name terminated and the list ended by one more zero.
// Answers the units copied without the final zero; a value cut to fit answers size - 1, a cut list size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
