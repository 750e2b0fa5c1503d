#pragma once

// Version resources of module files, read as at home: the resource (type RT_VERSION, id 1) is copied into
// the caller's block and its values are found there by path:
//   "\"                                   the fixed information (VS_FIXEDFILEINFO, 52 bytes)
//   "\VarFileInfo\Translation"            32-bit entries: language id (low word), code page (high word)
//   "\StringFileInfo\<lang><cp>\<name>"   a text such as "CompanyName"; the length counts characters with
//                                         the terminator
// Path components are compared without regard to case.

#include "crt/WinTypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr DWORD VFT_APP = 0x1;
inline constexpr DWORD VFT_DLL = 0x2;

// The size of the file's version resource; 0 with the last error set when the file cannot be read
// (ERROR_FILE_NOT_FOUND ...) or has none (ERROR_RESOURCE_TYPE_NOT_FOUND).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version resource into `data`; ERROR_INSUFFICIENT_BUFFER when `length` cannot hold it all.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Points `buffer` into `block` at the value named by `subBlock`; false when there is none.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
