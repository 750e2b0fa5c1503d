/*
 * Writes one stamped, masked line to the remote-content log per call and keeps no handle between
 * calls. Each call builds the path, opens the file, writes, and lets RotateRemoteContentLog close
 * it and perhaps move it aside.
 */
#include "remotecontent/RemoteContentLog.h"

#include "fs/Directories.h"
#include "fs/Files.h"
#include "remotecontent/CleanupTokenMask.h"
#include "remotecontent/Utf16LogFile.h"
#include "suite/common/SuiteFolders.h"
#include "win32/KernelObject.h"

void writeRemoteContentLog(LPCWSTR text) {
  const std::u16string path = BuildRemoteContentLogPath(u"HtmlRemoteContent.log");
  if (path.empty()) {
    return;
  }
  HANDLE file = OpenUtf16LogForAppending(path);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  // Joined first and sent in one append, so another writer's entry does not land between the time
  // and the text.
  WriteUtf16LogUnits(file, FormatLogTimePrefix() + MaskCleanupToken(text) + u'\n');
  RotateRemoteContentLog(file, path);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
}

std::u16string BuildRemoteContentLogPath(const char16_t* fileName) {
  const std::u16string dataFolder = suite::common::InstallationValue(u"DataFolder");
  if (dataFolder.empty()) {
    return {};
  }
  return dataFolder + u"\\log\\" + fileName;
}

void RotateRemoteContentLog(HANDLE& file, const std::u16string& path) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    return;
  }
  // Closed before the move: the handle does not share deletion, so the move would fail while it is
  // open.
  CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  if (static_cast<uint64_t>(size.QuadPart) < kRemoteContentLogLimit) {
    return;
  }
  // A move that meets another writer's open log fails; a later entry tries again.
  MoveFileExW(path.c_str(), BuildRemoteContentLogPath(u"HtmlRemoteContent.old").c_str(), MOVEFILE_REPLACE_EXISTING);
}
