/*
 * Supplies the vocabulary that code written for Windows expects: integer aliases of fixed width,
 * error results, opaque handles, time and geometry records, and helpers that pack two 16-bit
 * values into one word and take them out again. The widths are spelled out through the cstdint
 * types because a plain `long` is 64 bits on many other platforms. The record fields have
 * defaults, so a declared record starts zeroed, except in the union.
 */
#pragma once

// The home platform's basic types with their home widths: wide text is UTF-16, DWORD and friends are 32 bits.

#include <cstddef>
#include <cstdint>

using WCHAR = char16_t;
using CHAR = char;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using INT = int32_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

inline constexpr DWORD MAX_PATH = 260;

using HRESULT = LONG;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// Needs the cast because the value has its top bit set; as a signed 32-bit number it is negative,
// which is what FAILED tests.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
// Only the sign counts, so S_FALSE (1) is a success too; comparing with S_OK would treat it as a
// failure.
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Opaque handle types: distinct pointer types so they cannot be mixed up, as at home.
#define ZM_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*
ZM_DECLARE_HANDLE(HWND);
ZM_DECLARE_HANDLE(HINSTANCE);
ZM_DECLARE_HANDLE(HKEY);
ZM_DECLARE_HANDLE(HMENU);
ZM_DECLARE_HANDLE(HICON);
ZM_DECLARE_HANDLE(HCURSOR);
ZM_DECLARE_HANDLE(HBRUSH);
ZM_DECLARE_HANDLE(HFONT);
ZM_DECLARE_HANDLE(HBITMAP);
ZM_DECLARE_HANDLE(HDC);
ZM_DECLARE_HANDLE(HRGN);
ZM_DECLARE_HANDLE(HRSRC);
ZM_DECLARE_HANDLE(HGLOBAL_OBJECT);
#undef ZM_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;

// Has all bits set and so differs from null; a null test does not catch it. It is const, not
// constexpr, because reinterpret_cast is barred from constant expressions.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

// One 64-bit count of 100-ns units since 1601, split in halves that are joined by shifting the
// high one up 32 bits.
struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

// Months and days count from 1, while wDayOfWeek counts from 0 for Sunday.
struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
};

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
// Goes through LONG, so a high word of 0x8000 or more gives a negative LPARAM where pointers are
// 64 bits; MAKEWPARAM fills with zeros instead.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(low, high))); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(MAKELONG(low, high)); }
// The SHORT cast brings the sign back: a low word of 0xFFFF reads as -1, not 65535, as coordinates
// left of the origin need.
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(value))); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(value))); }
// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x563412.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}

// A resource named by number rather than by text, as the home resource calls take it.
inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(id)); }
// A value below 65536 is taken as a number, so it must not be read through as a pointer.
inline bool IS_INTRESOURCE(const void* resource) { return (reinterpret_cast<uintptr_t>(resource) >> 16) == 0; }
