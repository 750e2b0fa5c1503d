/*
 * Carries out one job on the calling thread. Run lists the items, adds up the bytes of all passes
 * for the percentage, hands each item to the method for its kind and fills the free space last.
 * Files and the filler share Overwrite, WritePass and Remove, with one buffer and one random
 * generator between them. An item that fails is recorded by Fail or Refuse and the job goes on; a
 * single record makes the whole job fail and puts it in the user's log. A cancel is noticed after
 * a write or between items and is no failure record by itself.
 */
#include "ShredRun.h"

#include <algorithm>
#include <span>
#include <system_error>

#include <sys/stat.h>

#include "ItemFolder.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "enginesim/shredder/PassPatterns.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "machine/WindowsPath.h"
#include "suite/common/SuiteFolders.h"

namespace enginesim::shredder {
namespace {

constexpr size_t kWriteSize = 64 * 1024;
constexpr size_t kRandomNameLength = 12;
constexpr char16_t kUserLogName[] = u"shredder_user.log";
constexpr DWORD kHandleDiskFull = 39;  // ERROR_HANDLE_DISK_FULL

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == kHandleDiskFull; }

win32::UniqueHandle OpenForWriting(const std::u16string& path, DWORD disposition) {
  // Share mode 0 asks for the file alone while it is overwritten, and write-through asks that the
  // data not wait in a cache.
  return win32::UniqueHandle(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_FLAG_WRITE_THROUGH, nullptr));
}

bool Truncate(HANDLE file) {
  // SetEndOfFile cuts at the file pointer, so the pointer has to go to the start first.
  return SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Compares device and inode number, the inode split into the two halves the Windows structure has:
// 0x100000002 must read as high 1 and low 2.
bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& opened, const struct stat& reached) {
  const auto index = static_cast<uint64_t>(reached.st_ino);
  return opened.dwVolumeSerialNumber == static_cast<DWORD>(reached.st_dev) &&
         opened.nFileIndexHigh == static_cast<DWORD>(index >> 32) && opened.nFileIndexLow == static_cast<DWORD>(index);
}

}  // namespace

ShredRun::ShredRun(ShredderReports& reports, const WriteObserver& observer, std::stop_token stop)
    : reports_(reports),
      observer_(observer),
      stop_(std::move(stop)),
      random_(std::random_device{}()),
      buffer_(kWriteSize) {}

bool ShredRun::Run(const ShredJob& job) {
  algorithm_ = job.algorithm;
  passes_ = PassCount(job.algorithm, job.passes);
  const std::vector<ShredItem> items = ListShredItems(job.targets, job.keepTargetFolders);
  for (const ShredItem& item : items) {
    // Only files are written to, so folders and links add nothing: 1,000 bytes in three passes
    // count as 3,000.
    total_ += item.kind == ShredItem::Kind::kFile ? item.size * static_cast<uint64_t>(passes_) : 0;
  }
  if (job.fill) {
    total_ += job.fill->bytes * static_cast<uint64_t>(passes_);
  }
  Count(0);
  for (const ShredItem& item : items) {
    if (Stopped()) {
      break;
    }
    Shred(item);
  }
  if (job.fill && !Stopped()) {
    FillFreeSpace(*job.fill);
  }
  const bool succeeded = failures_.empty() && !Stopped();
  // A job of only folders, links or empty files has a total of 0, for which Count answers 0
  // percent, so the 100 has to be reported here.
  if (succeeded && percent_ != 100) {
    reports_.OnPercent(percent_ = 100);
  }
  // Also after a cancel, for the items that failed before it.
  if (!failures_.empty()) {
    AppendToUserLog();
  }
  reports_.OnJournalLine(std::string("shred end: ") + (Stopped() ? "cancelled" : (succeeded ? "succeeded" : "failed")));
  return succeeded;
}

void ShredRun::Shred(const ShredItem& item) {
  switch (item.kind) {
    case ShredItem::Kind::kFile:
      ShredFile(item);
      return;
    case ShredItem::Kind::kFolder:
      RemoveFolder(item);
      return;
    case ShredItem::Kind::kLink:
      RemoveLink(item);
      return;
    case ShredItem::Kind::kMissing:
      // A target that is gone counts as a failure, not as work already done.
      Fail(item.windowsPath, ERROR_FILE_NOT_FOUND);
      return;
    case ShredItem::Kind::kUnsupported:
      Fail(item.windowsPath, ERROR_ACCESS_DENIED);
      return;
  }
}

// The file is reached by its name in a folder opened without links; the handle the path opens (which keeps other
// programs' sharing) must be that very file, or the path went through a folder swapped for a link meanwhile.
void ShredRun::ShredFile(const ShredItem& item) {
  reports_.OnItem(item.windowsPath, kOverwritingAction);
  DWORD error = ERROR_SUCCESS;
  ItemFolder folder = ItemFolder::Open(item.windowsPath, item.host, error);
  struct stat reached {};
  if (error == ERROR_SUCCESS) {
    error = folder.Status(reached);
  }
  if (error != ERROR_SUCCESS) {
    Fail(item.windowsPath, error);
    return;
  }
  if (!S_ISREG(reached.st_mode)) {
    Fail(item.windowsPath, ERROR_ACCESS_DENIED);  // made a link since it was listed: never written through
    return;
  }
  win32::UniqueHandle file = OpenForWriting(item.windowsPath, OPEN_EXISTING);
  if (!file) {
    Fail(item.windowsPath, GetLastError());
    return;
  }
  BY_HANDLE_FILE_INFORMATION opened{};
  if (GetFileInformationByHandle(file.get(), &opened) == FALSE || !IsSameFile(opened, reached)) {
    Fail(item.windowsPath, ERROR_ACCESS_DENIED);
    return;
  }
  // Overwriting in place would empty every other name of the file too, wherever it is.
  if (opened.nNumberOfLinks > 1) {
    Refuse(item.windowsPath, "the file has " + std::to_string(opened.nNumberOfLinks) +
                                 " names and overwriting it would empty the others too");
    return;
  }
  if (error = Overwrite(file.get(), item.windowsPath, 0, item.size); error != ERROR_SUCCESS) {
    // The cancelled file keeps its name but loses its content. No failure is recorded, since Run
    // recognises a cancel by Stopped().
    if (error == ERROR_CANCELLED && Truncate(file.get())) {
      Journal(item.windowsPath, "cancelled, truncated");
    } else if (error != ERROR_CANCELLED) {
      Fail(item.windowsPath, error);
    }
    return;
  }
  Journal(item.windowsPath, "overwritten " + std::to_string(passes_) + " times");
  Remove(file, folder, item.windowsPath);
}

void ShredRun::FillFreeSpace(const FreeSpaceFill& fill) {
  reports_.OnItem(fill.fillerPath, kOverwritingAction);
  win32::UniqueHandle file = OpenForWriting(fill.fillerPath, CREATE_NEW);
  if (!file) {
    Fail(fill.fillerPath, GetLastError());
    return;
  }
  // This is pass 0: it makes the filler grow, and the later passes overwrite only the size it
  // reached.
  const PassResult grown = WritePass(file.get(), fill.fillerPath, 0, fill.bytes, true);
  // The total was planned with the full size, so what didn't fit is taken off for all passes. With
  // 64 MiB planned, 40 MiB written and three passes, 72 MiB go; in a job with nothing else the
  // percentage then moves from 20 to 33.
  total_ -= (fill.bytes - grown.written) * static_cast<uint64_t>(passes_);
  Count(0);
  DWORD error = grown.error;
  // WritePass doesn't flush, and Overwrite flushes only the passes it makes itself, so pass 0
  // needs its own flush.
  if (error == ERROR_SUCCESS && FlushFileBuffers(file.get()) == FALSE) {
    error = GetLastError();
  }
  if (error == ERROR_SUCCESS) {
    error = Overwrite(file.get(), fill.fillerPath, 1, grown.written);
  }
  if (error == ERROR_SUCCESS) {
    Journal(fill.fillerPath,
            "filled " + std::to_string(grown.written) + " bytes, overwritten " + std::to_string(passes_) + " times");
  } else if (error != ERROR_CANCELLED) {
    Fail(fill.fillerPath, error);
  }
  // The filler is the engine's own file: it goes whatever happened.
  std::filesystem::path host;
  DWORD folderError = machine::MapWindowsPath(fill.fillerPath, host);
  if (folderError == ERROR_SUCCESS) {
    if (ItemFolder folder = ItemFolder::Open(fill.fillerPath, host, folderError)) {
      Remove(file, folder, fill.fillerPath);
      return;
    }
  }
  // Holds the error of whichever step failed, mapping the path or opening the folder.
  Fail(fill.fillerPath, folderError);
}

void ShredRun::RemoveFolder(const ShredItem& item) {
  reports_.OnItem(item.windowsPath, kRemovingAction);
  DWORD error = ERROR_SUCCESS;
  const ItemFolder folder = ItemFolder::Open(item.windowsPath, item.host, error);
  if (error == ERROR_SUCCESS) {
    // Succeeds only for an empty folder, so an item inside that could not be removed makes its
    // folder fail too.
    error = folder.Remove(true);
  }
  if (error != ERROR_SUCCESS) {
    Fail(item.windowsPath, error);
    return;
  }
  Journal(item.windowsPath, "removed");
}

void ShredRun::RemoveLink(const ShredItem& item) {
  reports_.OnItem(item.windowsPath, kRemovingAction);
  DWORD error = ERROR_SUCCESS;
  const ItemFolder folder = ItemFolder::Open(item.windowsPath, item.host, error);
  if (error == ERROR_SUCCESS) {
    // Takes away the link's own name; what it points to stays as it is.
    error = folder.Remove(false);
  }
  if (error != ERROR_SUCCESS) {
    Fail(item.windowsPath, error);
    return;
  }
  Journal(item.windowsPath, "link removed");
}

// Writes one pass from the start of the file in pieces of at most kWriteSize: 150,000 bytes go out
// as 65,536, 65,536 and 18,928. The result holds the bytes written even on an error. With
// `growing` a full disk is the expected end of the pass and no error.
ShredRun::PassResult ShredRun::WritePass(HANDLE file, const std::u16string& path, int pass, uint64_t size,
                                         bool growing) {
  PassResult result;
  if (SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == FALSE) {
    result.error = GetLastError();
    return result;
  }
  while (result.written < size) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kWriteSize, size - result.written));
    const std::span<unsigned char> bytes(buffer_.data(), wanted);
    FillPass(algorithm_, pass, bytes, random_);
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(wanted), &written, nullptr);
    // Taken at once, before the observer or a report can make calls that change the last error.
    const DWORD error = wrote ? ERROR_SUCCESS : GetLastError();
    if (observer_) {
      // Told of failed writes too, with the bytes that did get written and the offset where the
      // write began.
      observer_(WriteEvent{path, pass, result.written, written, stop_});
    }
    // Adds what was really written, so after a short write the loop continues from there, where
    // the file pointer stands as well.
    result.written += written;
    Count(written);
    if (error != ERROR_SUCCESS) {
      result.error = growing && IsDiskFull(error) ? ERROR_SUCCESS : error;
      return result;
    }
    // Asked after the write, so a stop during the last piece also ends as cancelled.
    if (Stopped()) {
      result.error = ERROR_CANCELLED;
      return result;
    }
  }
  return result;
}

DWORD ShredRun::Overwrite(HANDLE file, const std::u16string& path, int firstPass, uint64_t size) {
  // A filler with a single pass comes in with firstPass 1 and has nothing left to do here.
  for (int pass = firstPass; pass < passes_; ++pass) {
    if (const DWORD error = WritePass(file, path, pass, size, false).error; error != ERROR_SUCCESS) {
      return error;
    }
    // Without a flush after each pass, a later pass could replace the earlier one in the cache and
    // only the last would reach the disk.
    if (FlushFileBuffers(file) == FALSE) {
      return GetLastError();
    }
  }
  // Catches a stop that came during the last flush, so that the caller doesn't go on as if the job
  // were still wanted.
  return Stopped() ? ERROR_CANCELLED : ERROR_SUCCESS;
}

// Needs the open file and the folder that reaches the same file. The order matters: the content is
// cut while the handle is open, the handle is closed, and only then is the name changed and
// removed. If truncating fails, the file stays under its name.
void ShredRun::Remove(win32::UniqueHandle& file, ItemFolder& folder, const std::u16string& path) {
  const bool truncated = Truncate(file.get());
  // Read before the handle is closed, as closing may change the last error.
  const DWORD truncateError = truncated ? ERROR_SUCCESS : GetLastError();
  file.reset();
  if (!truncated) {
    Fail(path, truncateError);
    return;
  }
  reports_.OnItem(path, kRemovingAction);
  // Under a random name the folder's record no longer tells what the file was called; a taken name is not
  // replaced, and the file is then removed under its own.
  static_cast<void>(folder.Rename(crt::Utf16ToUtf8(RandomName())));
  if (const DWORD error = folder.Remove(false); error != ERROR_SUCCESS) {
    Fail(path, error);
    return;
  }
  Journal(path, "removed");
}

void ShredRun::Count(uint64_t bytes) {
  done_ += bytes;
  // Rounded down, so 999 of 1,000 bytes is 99 percent. An empty total gives 0 instead of a
  // division by zero, and only a changed whole number is reported.
  const auto percent = static_cast<int32_t>(total_ == 0 ? 0 : std::min<uint64_t>(done_ * 100 / total_, 100));
  if (percent != percent_) {
    reports_.OnPercent(percent_ = percent);
  }
}

void ShredRun::Journal(const std::u16string& path, const std::string& what) {
  reports_.OnJournalLine("shred " + crt::Utf16ToUtf8(path) + ": " + what);
}

// For errors that have a code. The journal gets the line at once, while the entry in failures_
// waits for the end of the job, where it decides the result and fills the user's log.
void ShredRun::Fail(const std::u16string& path, DWORD error) {
  Journal(path, "error " + std::to_string(error));
  failures_.emplace_back(path, "error " + std::to_string(error));
}

// As Fail, but with a reason in words for an item the job declines by its own rule.
void ShredRun::Refuse(const std::u16string& path, const std::string& why) {
  Journal(path, "not shredded, " + why);
  failures_.emplace_back(path, why);
}

std::u16string ShredRun::RandomName() {
  constexpr char16_t kCharacters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
  // std::size counts the terminating zero, so the last valid index is 37 - 2 = 35, the "9".
  std::uniform_int_distribution<size_t> pick(0, std::size(kCharacters) - 2);
  std::u16string name;
  for (size_t i = 0; i < kRandomNameLength; ++i) {
    name += kCharacters[pick(random_)];
  }
  return name;
}

// UTF-8 lines of what could not be shredded, appended for the user to read; without the suite's log folder
// there is nowhere to put them.
void ShredRun::AppendToUserLog() const {
  const std::u16string folder = fsGetZemroLogPath();
  if (folder.empty()) {
    return;
  }
  std::filesystem::path hostFolder;
  std::error_code ignored;
  if (machine::MapWindowsPath(folder, hostFolder) == ERROR_SUCCESS) {
    // Its error can be ignored: if the folder is still not there, opening the log fails below and
    // is journaled.
    std::filesystem::create_directories(hostFolder, ignored);
  }
  const std::u16string path = folder + u"\\" + kUserLogName;
  const win32::UniqueHandle log(
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!log) {
    reports_.OnJournalLine("shred log: error " + std::to_string(GetLastError()));
    return;
  }
  std::string text;
  for (const auto& [item, why] : failures_) {
    // One line reads "C:\a.txt: could not be shredded, error 5".
    text += crt::Utf16ToUtf8(item) + ": could not be shredded, " + why + "\r\n";
  }
  // OPEN_ALWAYS keeps an existing log but starts at its beginning; without this move the new lines
  // would overwrite the old ones.
  SetFilePointerEx(log.get(), LARGE_INTEGER{}, nullptr, FILE_END);
  DWORD written = 0;
  // A log that can't be written is only journaled; Run has settled the job's result before calling
  // this.
  if (WriteFile(log.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) == FALSE) {
    reports_.OnJournalLine("shred log: error " + std::to_string(GetLastError()));
  }
}

}  // namespace enginesim::shredder
