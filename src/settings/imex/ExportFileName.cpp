/*
 * Joins edition, version and time into a file name; the overload without a time reads the local
 * clock once and hands it on, so date and time belong to the same moment.
 */
#include "settings/imex/ExportFileName.h"

#include "crt/Clock.h"
#include "crt/Utf.h"

namespace settings {
namespace {

std::u16string Number(unsigned value) { return crt::Utf8ToUtf16(std::to_string(value)); }

std::u16string VersionPart(DWORD version) {
  if (version == 0) {
    return u"UNK_VER";
  }
  // 0x090007DD gives 9, then 0, then 0x07DD, which is 2013: "9.0.2013".
  return Number(version >> 24) + u"." + Number((version >> 16) & 0xFF) + u"." + Number(version & 0xFFFF);
}

}  // namespace

std::u16string ExportFileName(const std::u16string& editionCode, DWORD programVersion, const SYSTEMTIME& local) {
  return editionCode + u"_" + VersionPart(programVersion) + u"_" + Number(local.wYear) + u"-" + Number(local.wMonth) +
         u"-" + Number(local.wDay) + u"_" + Number(local.wHour) + u"-" + Number(local.wMinute) + u"-" +
         Number(local.wSecond) + u".zemroconfig";
}

std::u16string ExportFileName(const std::u16string& editionCode, DWORD programVersion) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return ExportFileName(editionCode, programVersion, local);
}

}  // namespace settings
