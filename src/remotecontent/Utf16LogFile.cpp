/*
 * Opens, stamps and writes UTF-16 log files. AppendUtf16LogEntry runs the whole path for one
 * entry: open or create, write, measure, close, and move the file aside at the caller's limit. The
 * smaller functions serve callers that hold the handle themselves and must close it.
 */
#include "remotecontent/Utf16LogFile.h"

#include <ctime>

#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Appending only, and other writers of the same log may append between two entries.
HANDLE OpenForAppending(const std::u16string& path, DWORD disposition) {
  // Only writing is shared, so opening the log for reading fails while an entry holds it open.
  return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_WRITE, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

HANDLE OpenUtf16LogForAppending(const std::u16string& path) {
  HANDLE file = OpenForAppending(path, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) {
    // CREATE_NEW fails if another writer made the file after the first try, which keeps a second
    // mark from landing inside the log.
    file = OpenForAppending(path, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE) {
      WriteUtf16LogUnits(file, std::u16string_view(&kByteOrderMark, 1));
    }
  }
  return file;
}

void WriteUtf16LogUnits(HANDLE file, std::u16string_view units) {
  DWORD written = 0;
  // WriteFile counts bytes, so 10 code units are written as 20.
  WriteFile(file, units.data(), static_cast<DWORD>(units.size() * sizeof(char16_t)), &written, nullptr);
}

std::u16string FormatLogTimePrefix() {
  const int64_t now = _time64(nullptr);
  const std::tm* local = _localtime64(&now);
  if (local == nullptr) {
    return u"invalid - ";
  }
  // tm_wday counts from Sunday and tm_mon from January, both from 0, as the tables do; tm_year
  // counts from 1900, so 126 prints 2026.
  return crt::Utf8ToUtf16(crt::FormatA("%s %s %02d %02d:%02d:%02d %d - ", kWeekdays[local->tm_wday],
                                       kMonths[local->tm_mon], local->tm_mday, local->tm_hour, local->tm_min,
                                       local->tm_sec, local->tm_year + 1900));
}

void AppendUtf16LogEntry(const std::u16string& path, std::u16string_view entry, const std::u16string& oldPath,
                         uint64_t rotateAt) {
  HANDLE file = OpenUtf16LogForAppending(path);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  WriteUtf16LogUnits(file, entry);
  LARGE_INTEGER size{};
  // Measured after the write, so the size includes this entry.
  const bool sized = GetFileSizeEx(file, &size) != FALSE;
  CloseHandle(file);
  if (sized && static_cast<uint64_t>(size.QuadPart) >= rotateAt) {
    MoveFileExW(path.c_str(), oldPath.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}
