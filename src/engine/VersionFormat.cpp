/*
 * Turns packed version words into display text.
 */
#include "engine/VersionFormat.h"

#include "crt/Format.h"

// 0x0E031501 gives "0e0315-1".
std::u16string FormatVpsVersion(DWORD version) { return crt::FormatW(u"%06x-%x", version >> 8, version & 0xFF); }

std::u16string FormatProgramVersion(DWORD version) {
  if ((version & 0x80000000u) != 0) {
    return crt::FormatW(u"%u.%u", (version >> 16) & 0x7FFF, version & 0xFFFF);
  }
  // 0x0A0208AE gives "2015.10.2.2222": top byte 10, then 2, then 0x08AE.
  return crt::FormatW(u"%u.%u.%u.%u", (version >> 24) + 2005, version >> 24, (version >> 16) & 0xFF, version & 0xFFFF);
}
