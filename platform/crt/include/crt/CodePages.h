#pragma once

// The home platform's code page conversions: the ANSI code page (settable, 1252 unless a test says
// otherwise), UTF-8, UTF-7 and the Windows code pages, with the home flags, default character and size rules.

#include "crt/WinTypes.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

namespace crt {

// Sets the ANSI code page for its lifetime and puts the previous one back.
class ScopedAnsiCodePage {
 public:
  explicit ScopedAnsiCodePage(UINT codePage);
  ~ScopedAnsiCodePage();
  ScopedAnsiCodePage(const ScopedAnsiCodePage&) = delete;
  ScopedAnsiCodePage& operator=(const ScopedAnsiCodePage&) = delete;

 private:
  UINT previous_;
};

}  // namespace crt

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);

// A size of -1 converts up to and with the terminator; an output size of 0 asks for the size.
// Bytes a code page cannot decode become U+FFFD unless MB_ERR_INVALID_CHARS makes them fail with 1113.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textSize, LPWSTR out, int outSize);
// Characters a code page cannot encode become `defaultChar` (its own default, "?", when null) and set
// `usedDefaultChar`; UTF-7 and UTF-8 take neither and encode a lone surrogate as U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int textSize, LPSTR out, int outSize,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
