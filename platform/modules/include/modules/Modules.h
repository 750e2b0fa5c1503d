#pragma once

// Modules as the program sees them. A module file in the prefix is either a real shared object (loaded
// with dlopen; GetProcAddress finds its exported C functions) or a resource module of our own format (a
// zip archive, see ResourceArchive.h; only resources). The program's own module is the file at the
// program path; when that file is a resource module, its resources answer for the program.

#include <string>

#include "crt/WinTypes.h"

// At home INT_PTR (*)(); void (*)() converts to any function pointer type without a cast warning.
using FARPROC = void (*)();

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

inline const LPCWSTR RT_CURSOR = MAKEINTRESOURCEW(1);
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);
inline const LPCWSTR RT_GROUP_CURSOR = MAKEINTRESOURCEW(12);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);
inline const LPCWSTR RT_VERSION = MAKEINTRESOURCEW(16);
inline const LPCWSTR RT_HTML = MAKEINTRESOURCEW(23);

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Null gives the program's own module.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// Null gives the program's path. A short buffer gets the truncated, terminated path, the answer is its
// size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// A null module means the program's own module.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// String blocks (RT_STRING, numbered) are found only in the languages whose string tables the module holds
// (ResourceArchive.h); language 0 (neutral) is the module's own table, as FindResourceW reads it. Every other
// resource carries no language and is found in any.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// A menu resource (RT_MENU, the home platform's menu template); null module: the program's own.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
// With `bufferMax` 0, `buffer` receives a pointer to the read-only text, which is not terminated.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

namespace modules {

// The program's own path, a Windows path in the prefix.
std::u16string ProgramPath();
void SetProgramPath(std::u16string windowsPath);

}  // namespace modules
