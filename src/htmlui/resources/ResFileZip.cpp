/*
 * Stores and fetches named entries of a zip archive through minizip, holding either a reader or a
 * writer open but not both. Reads pass through OpenForReading, which builds the name index, then
 * Locate makes the entry current and its information is checked before bytes are unpacked.
 * Additions pass through AddEntry: it looks the name up, rewrites the archive without the old
 * entry when overwriting, appends the new one and closes the writer. The index outlives Close, so
 * FindEntry can answer without an open reader, and the next OpenReader rebuilds it. The first open
 * differs from later ones, because only that one may create or truncate by disposition.
 */
#include "htmlui/resources/ResFileZip.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <unzip.h>
#include <zip.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "htmlui/resources/ZipFileFunctions.h"
#include "suite/common/Checksums.h"
#include "suite/common/DepFiles.h"
#include "suite/common/DepTime.h"
#include "suite/common/SuiteFolders.h"

namespace {

constexpr DWORD kCrcError = 23;
// Counts UTF-16 units in NormalizeName but UTF-8 bytes in Locate.
constexpr size_t kLongestName = 255;
// The 40 hexadecimal digits of a SHA-1 fill the rest: 215 + 40 = 255.
constexpr size_t kKeptOfLongName = 215;
// An empty entry that OpenWriter puts first into an archive it creates.
constexpr char16_t kMarkerEntry[] = u"ZemroResourceFile.dat";
// Deflate makes at most 1032 bytes of one byte of input; stored entries hold their size.
constexpr uint64_t kMostDeflateExpansion = 1032;
// unzReadCurrentFile returns its byte count as an int, so one request has to stay below 2 GiB for
// the count not to read as an error.
constexpr unsigned kLargestRead = 1u << 30;
constexpr size_t kCopyChunk = 64 * 1024;

bool HasBit(DWORD bits, DWORD bit) { return (bits & bit) != 0; }

// Folders ("name\") and unnamed entries are not reached through the index.
bool IsIndexed(const std::u16string& name) { return !name.empty() && name.back() != u'\\'; }

// Asks twice: first for the sizes, then for the name in a string of exactly that length. The name
// stays in the archive's own bytes; converting it is left to the caller.
int CurrentEntry(unzFile reader, unz_file_info64& info, std::string& name) {
  int status = unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (status != UNZ_OK) {
    return status;
  }
  name.assign(info.size_filename, '\0');
  status =
      unzGetCurrentFileInfo64(reader, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
  return status;
}

// Callers ask this before unzGoToFirstFile, which would try to parse a directory record that an
// empty archive does not have.
bool HasEntries(unzFile reader) {
  unz_global_info64 global{};
  return unzGetGlobalInfo64(reader, &global) == UNZ_OK && global.number_entry != 0;
}

// A declared size is believed only as far as the archive's bytes can hold it.
bool IsPlausible(const unz_file_info64& info, ULONGLONG archiveSize) {
  if (info.compressed_size > archiveSize) {
    return false;
  }
  // A stored entry cannot unpack to more than it occupies. For a deflated one of 100 bytes the
  // limit is 101 * 1032 = 104232; the added 1 leaves room for an entry with no compressed bytes.
  const uint64_t most =
      info.compression_method == 0 ? info.compressed_size : (info.compressed_size + 1) * kMostDeflateExpansion;
  return info.uncompressed_size <= most;
}

// The default is UTC, as GetSystemTime gives it.
tm_zip ZipDate(const SYSTEMTIME* time) {
  SYSTEMTIME now;
  if (time == nullptr) {
    GetSystemTime(&now);
    time = &now;
  }
  tm_zip date{};
  date.tm_sec = time->wSecond;
  date.tm_min = time->wMinute;
  date.tm_hour = time->wHour;
  date.tm_mday = time->wDay;
  // minizip counts months from 0, so March (3) becomes 2. Month 0 is held at 0, since subtracting
  // 1 from it would go out of range.
  date.tm_mon = time->wMonth > 0 ? time->wMonth - 1u : 0u;
  // The full year is accepted here: minizip takes 1980 off itself when it packs the DOS date.
  date.tm_year = time->wYear;
  return date;
}

FILETIME FileTimeOf(const tm_unz& date) {
  SYSTEMTIME time;
  time.wYear = static_cast<WORD>(date.tm_year);
  // Undoes the month shift of ZipDate. DOS times count in steps of two seconds, so an entry
  // written at 13:05:07 comes back as 13:05:06.
  time.wMonth = static_cast<WORD>(date.tm_mon + 1);
  time.wDay = static_cast<WORD>(date.tm_mday);
  time.wHour = static_cast<WORD>(date.tm_hour);
  time.wMinute = static_cast<WORD>(date.tm_min);
  time.wSecond = static_cast<WORD>(date.tm_sec);
  FILETIME fileTime;
  // A date the archive got wrong leaves the times at zero.
  dep_timeSystemToFile(&time, &fileTime);
  return fileTime;
}

// Adds one complete entry to an open writer and leaves the writer open; closing it is up to the
// caller.
DWORD WriteEntry(zipFile writer, const std::u16string& name, const void* data, DWORD size, const SYSTEMTIME* time) {
  zip_fileinfo info{};
  // dosDate stays 0, which tells minizip to pack tmz_date instead.
  info.tmz_date = ZipDate(time);
  const std::string utf8 = crt::Utf16ToUtf8(name);
  int status = zipOpenNewFileInZip64(writer, utf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0);
  if (status != ZIP_OK) {
    return ResFileZip::MapZipError(status);
  }
  // An empty entry, such as a folder or the marker, consists of its headers alone and needs no
  // write.
  if (size != 0) {
    status = zipWriteInFileInZip(writer, data, size);
  }
  // The entry is closed even after a failed write, so the writer is not left inside it. Closing
  // also flushes the compressor, so its own error counts when the write went well.
  const int closed = zipCloseFileInZip(writer);
  return ResFileZip::MapZipError(status != ZIP_OK ? status : closed);
}

// Reads exactly `size` bytes of the current entry; the CRC is checked when the entry is closed.
DWORD ReadCurrentEntry(unzFile reader, void* buffer, DWORD size) {
  if (const int opened = unzOpenCurrentFile(reader); opened != UNZ_OK) {
    return ResFileZip::MapZipError(opened);
  }
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  // Starting at 1 lets the loop run at all; afterwards 0 means the data ended and a negative value
  // is a minizip error. With `size` 0 the loop is skipped and the entry is just opened and closed.
  int read = 1;
  while (done < size && read > 0) {
    // An entry of 2.5 GiB takes at least three rounds because of the cap on one request.
    read = unzReadCurrentFile(reader, out + done, std::min<DWORD>(size - done, kLargestRead));
    done += read > 0 ? static_cast<DWORD>(read) : 0;
  }
  // minizip reports a CRC mismatch from this call, once all bytes were read, so the result must be
  // kept. Read errors and short data are reported ahead of it because they are the more exact
  // cause.
  const int closed = unzCloseCurrentFile(reader);
  if (read < 0) {
    return ResFileZip::MapZipError(read);
  }
  if (done != size) {
    return ERROR_INVALID_DATA;
  }
  return ResFileZip::MapZipError(closed);
}

// Copies the reader's current entry as it is stored: compressed bytes, information, CRC and sizes.
int CopyCurrentEntryRaw(unzFile source, zipFile target, const unz_file_info64& info, const std::string& name) {
  int method = 0;
  int level = 0;
  // The last argument 1 asks for raw mode: reads return the compressed bytes, and method and level
  // are handed out to be written again.
  int status = unzOpenCurrentFile2(source, &method, &level, 1);
  if (status != UNZ_OK) {
    return status;
  }
  zip_fileinfo fileInfo{};
  // A packed date that is not 0 is used as it is, so the time survives the copy without
  // conversion.
  fileInfo.dosDate = info.dosDate;
  fileInfo.internal_fa = info.internal_fa;
  fileInfo.external_fa = info.external_fa;
  constexpr uint64_t kLargeEntry = 0xFFFFFFFF;
  // Sizes that do not fit the 32-bit fields of a zip header need the zip64 form, and this must be
  // known before the data is written.
  const int large = info.uncompressed_size >= kLargeEntry || info.compressed_size >= kLargeEntry ? 1 : 0;
  // The 1 before `large` marks the data as already compressed, so minizip does not deflate it
  // again. Extra fields and comments are passed as null and are not carried over.
  status = zipOpenNewFileInZip2_64(target, name.c_str(), &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                   large);
  if (status == ZIP_OK) {
    std::vector<char> chunk(kCopyChunk);
    int read = 0;
    do {
      read = unzReadCurrentFile(source, chunk.data(), static_cast<unsigned>(chunk.size()));
      if (read > 0) {
        status = zipWriteInFileInZip(target, chunk.data(), static_cast<unsigned>(read));
      }
    } while (read > 0 && status == ZIP_OK);
    // The loop also ends on a read error, which would otherwise look like the end of the data. The
    // reader's and writer's codes share their numbers, so one variable can hold both.
    if (read < 0 && status == ZIP_OK) {
      status = read;
    }
    // In raw mode minizip sees compressed bytes alone and cannot work out the original size and
    // CRC, so they come from the source's directory.
    const int closed = zipCloseFileInZipRaw64(target, info.uncompressed_size, info.crc);
    status = status != ZIP_OK ? status : closed;
  }
  const int sourceClosed = unzCloseCurrentFile(source);
  return status != ZIP_OK ? status : sourceClosed;
}

}  // namespace

void ResFileZip::ReaderCloser::operator()(void* reader) const { unzClose(reader); }

// The result of zipClose is lost on this path. Code that must know whether the archive's directory
// was written releases the pointer and calls zipClose itself.
void ResFileZip::WriterCloser::operator()(void* writer) const { zipClose(writer, nullptr); }

// Touches no file: the archive is opened by the first operation that needs it.
ResFileZip::ResFileZip(std::u16string path, DWORD access, DWORD disposition)
    : ResFileInterface(std::move(path), access, disposition) {}

// A writer still open gets its directory written here; an error can no longer be reported.
ResFileZip::~ResFileZip() { Close(); }

// Serves both halves of minizip, because zip.h and unzip.h give the codes they share the same
// numbers. FindEntry relies on the end of the list becoming ERROR_NO_MORE_ITEMS, its answer for a
// missing entry.
DWORD ResFileZip::MapZipError(int code) {
  switch (code) {
    case UNZ_OK:
      return ERROR_SUCCESS;
    case UNZ_CRCERROR:
      return kCrcError;
    case UNZ_INTERNALERROR:
      return ERROR_INTERNAL_ERROR;
    case UNZ_BADZIPFILE:
      return ERROR_INVALID_DATA;
    case UNZ_PARAMERROR:
      return ERROR_INVALID_PARAMETER;
    case UNZ_END_OF_LIST_OF_FILE:
      return ERROR_NO_MORE_ITEMS;
    case UNZ_ERRNO: {
      // A system error nobody recorded must not read as success.
      const DWORD error = GetLastError();
      return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Applying this twice changes nothing more, as a shortened name has exactly 255 units. Long names
// with the same first 215 units stay apart by their digests.
std::u16string ResFileZip::NormalizeName(std::u16string_view name) {
  if (name.size() <= kLongestName) {
    return std::u16string(name);
  }
  std::vector<BYTE> bytes;
  bytes.reserve(name.size() * 2);
  // The low byte goes first, so u'A' is hashed as 41 00 whatever the byte order of the machine.
  for (const char16_t unit : name) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  std::array<BYTE, 20> digest{};
  sha1GenerateHash(bytes.data(), static_cast<DWORD>(bytes.size()), digest.data());
  constexpr char16_t kHexDigits[] = u"0123456789abcdef";
  std::u16string normalized(name.substr(0, kKeptOfLongName));
  for (const BYTE byte : digest) {
    normalized += kHexDigits[byte >> 4];
    normalized += kHexDigits[byte & 0xF];
  }
  return normalized;
}

// Leaves index_ as it is, so names seen or written so far remain known to FindEntry.
DWORD ResFileZip::Close() {
  reader_.reset();
  if (writer_ == nullptr) {
    return ERROR_SUCCESS;
  }
  // Released first, so that the deleter does not close the handle a second time and the result of
  // writing the directory reaches the caller.
  return MapZipError(zipClose(writer_.release(), nullptr));
}

DWORD ResFileZip::Open() { return OpenFor(OpenMode::Any); }

// Picks reader or writer from the request, the access bits and the disposition, then switches to
// it. A forced first write can leave a writer open although reading was requested; OpenForReading
// handles that case.
DWORD ResFileZip::OpenFor(OpenMode requested) {
  const bool exists = dep_fsExistFile(path_.c_str(), 1) == 1;
  // Used up by this call even if the open fails further down.
  const bool firstOpen = std::exchange(firstOpen_, false);
  const bool readWrite = HasBit(access_, GENERIC_READ) && HasBit(access_, GENERIC_WRITE);
  // An archive about to be made or emptied has nothing to read, so with both access bits the first
  // open becomes a write whatever was requested.
  if (firstOpen && readWrite &&
      (disposition_ == CREATE_NEW || disposition_ == CREATE_ALWAYS || (disposition_ == OPEN_ALWAYS && !exists))) {
    requested = OpenMode::Writing;
  } else if (!firstOpen && disposition_ == CREATE_ALWAYS) {
    // Later opens must find what the first one wrote, so CREATE_ALWAYS may empty the archive just
    // once.
    disposition_ = OPEN_EXISTING;
  }
  // Reading wins when both are possible: Any with GENERIC_READ and GENERIC_WRITE gives a reader. A
  // Writing request with read access alone gives neither and is denied below.
  const bool reading = HasBit(access_, GENERIC_READ) && requested != OpenMode::Writing;
  const bool writing = !reading && HasBit(access_, GENERIC_WRITE) && requested != OpenMode::Reading;
  if (!reading && !writing) {
    return ERROR_ACCESS_DENIED;
  }
  // An archive already open the right way is kept. Any does not match here, so Open() closes and
  // opens anew.
  if ((requested == OpenMode::Reading && reader_ != nullptr) ||
      (requested == OpenMode::Writing && writer_ != nullptr)) {
    return ERROR_SUCCESS;
  }
  // A writer puts the archive's directory on disk when it closes, so a reader opened earlier would
  // miss the new entries.
  if (const DWORD closed = Close(); closed != ERROR_SUCCESS) {
    return closed;
  }
  if (exists && disposition_ == CREATE_NEW) {
    return ERROR_FILE_EXISTS;
  }
  if (!exists && (disposition_ == OPEN_EXISTING || disposition_ == TRUNCATE_EXISTING)) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (reading) {
    return OpenReader();
  }
  // False means appending to the existing archive. OPEN_ALWAYS creates just when the file is
  // missing; CREATE_NEW and CREATE_ALWAYS do so on the first open.
  const bool create = (firstOpen && (disposition_ == CREATE_NEW || disposition_ == CREATE_ALWAYS)) ||
                      (disposition_ == OPEN_ALWAYS && !exists);
  const DWORD opened = OpenWriter(create);
  // The archive this object made is no longer one that must not exist.
  if (opened == ERROR_SUCCESS && create && disposition_ == CREATE_NEW) {
    disposition_ = OPEN_EXISTING;
  }
  return opened;
}

DWORD ResFileZip::OpenForReading() {
  // An open reader answers from its index: asking the file system again would cost more than the read.
  if (reader_ != nullptr) {
    return ERROR_SUCCESS;
  }
  DWORD status = OpenFor(OpenMode::Reading);
  // The first open of an archive to be made or truncated opens it for writing; reading it takes one more.
  if (status == ERROR_SUCCESS && reader_ == nullptr) {
    // For a new archive with CREATE_NEW, the first call wrote the marker and changed the
    // disposition to OPEN_EXISTING; this one closes that writer and opens the reader.
    status = OpenFor(OpenMode::Reading);
  }
  return status;
}

DWORD ResFileZip::OpenReader() {
  // Cleared before opening, so a failed open leaves no positions from an earlier state of the
  // archive.
  index_.clear();
  zlib_filefunc64_def functions = htmlui::SuiteZipFileFunctions();
  reader_.reset(unzOpen2_64(path_.c_str(), &functions));
  if (reader_ == nullptr) {
    return ERROR_OPEN_FAILED;
  }
  ULONGLONG size = 0;
  // If the size cannot be read, 0 makes IsPlausible refuse entries that have compressed bytes.
  archiveSize_ = dep_fsGetFileSize(path_.c_str(), &size) == ERROR_SUCCESS ? size : 0;
  BuildIndex();
  return ERROR_SUCCESS;
}

void ResFileZip::BuildIndex() {
  unzFile reader = reader_.get();
  if (!HasEntries(reader)) {
    return;
  }
  for (int status = unzGoToFirstFile(reader); status == UNZ_OK; status = unzGoToNextFile(reader)) {
    unz_file_info64 info{};
    std::string name;
    unz64_file_pos position{};
    // A record that cannot be read ends the walk; the entries indexed before it stay usable.
    if (CurrentEntry(reader, info, name) != UNZ_OK || unzGetFilePos64(reader, &position) != UNZ_OK) {
      return;
    }
    std::u16string wide = crt::Utf8ToUtf16(name);
    if (IsIndexed(wide)) {
      // Of entries with the same name the first is kept, which is also the one unzLocateFile would
      // find from the start.
      index_.try_emplace(std::move(wide), EntryPosition{position.pos_in_zip_directory, position.num_of_file});
    }
  }
}

DWORD ResFileZip::OpenWriter(bool create) {
  zlib_filefunc64_def functions = htmlui::SuiteZipFileFunctions();
  // ADDINZIP loads the existing directory and adds to it, while CREATE starts an empty file.
  writer_.reset(
      zipOpen2_64(path_.c_str(), create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP, nullptr, &functions));
  if (writer_ == nullptr) {
    return ERROR_OPEN_FAILED;
  }
  if (create) {
    if (const DWORD marked = WriteEntry(writer_.get(), kMarkerEntry, nullptr, 0, nullptr); marked != ERROR_SUCCESS) {
      Close();
      return marked;
    }
  }
  return ERROR_SUCCESS;
}

// Needs an open reader. A known position is jumped to directly; folders and names without a
// position are searched for one by one.
DWORD ResFileZip::Locate(const std::u16string& name) {
  const auto found = index_.find(name);
  if (found != index_.end() && found->second) {
    unz64_file_pos position{found->second->directoryOffset, found->second->entryNumber};
    return MapZipError(unzGoToFilePos64(reader_.get(), &position));
  }
  const std::string utf8 = crt::Utf16ToUtf8(name);
  // A name of 100 characters with three UTF-8 bytes each has 300 bytes and is refused here,
  // although an indexed one is reached above.
  if (utf8.size() > kLongestName) {
    return ERROR_INVALID_PARAMETER;
  }
  // The 1 asks for a case-sensitive comparison, matching the keys of the index.
  return MapZipError(unzLocateFile(reader_.get(), utf8.c_str(), 1));
}

DWORD ResFileZip::FindEntry(const std::u16string& name) {
  // Works with the archive closed, and also finds entries just written that have no position yet.
  if (index_.contains(name)) {
    return ERROR_SUCCESS;
  }
  // Without read access the directory cannot be walked, so names other than those this object
  // wrote count as missing.
  if (!HasBit(access_, GENERIC_READ)) {
    return ERROR_NO_MORE_ITEMS;
  }
  if (const DWORD opened = OpenForReading(); opened != ERROR_SUCCESS) {
    return opened;
  }
  // Opening for reading indexed every entry but the folders.
  if (IsIndexed(name)) {
    return index_.contains(name) ? ERROR_SUCCESS : ERROR_NO_MORE_ITEMS;
  }
  return Locate(name);
}

DWORD ResFileZip::ReadFile(LPCWSTR name, void* buffer, DWORD* size) {
  if (name == nullptr || size == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (const DWORD opened = OpenForReading(); opened != ERROR_SUCCESS) {
    return opened;
  }
  if (const DWORD located = Locate(NormalizeName(name)); located != ERROR_SUCCESS) {
    return located;
  }
  unz_file_info64 info{};
  std::string entryName;
  if (const int status = CurrentEntry(reader_.get(), info, entryName); status != UNZ_OK) {
    return MapZipError(status);
  }
  // Checked before the size is handed out, so that a caller does not allocate memory for a length
  // the archive cannot hold.
  if (!IsPlausible(info, archiveSize_)) {
    return ERROR_INVALID_DATA;
  }
  if (info.uncompressed_size > std::numeric_limits<DWORD>::max()) {
    return ERROR_FILE_TOO_LARGE;
  }
  const DWORD entrySize = static_cast<DWORD>(info.uncompressed_size);
  // *size changes in this case alone. On success it keeps the caller's value, even if the entry is
  // shorter than the buffer.
  if (*size < entrySize) {
    *size = entrySize;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  // An empty entry may be read with a null buffer.
  if (entrySize != 0 && buffer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return ReadCurrentEntry(reader_.get(), buffer, entrySize);
}

DWORD ResFileZip::GetFileInfo(LPCWSTR name, ResFileInfo* info) {
  if (name == nullptr || info == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (const DWORD opened = OpenForReading(); opened != ERROR_SUCCESS) {
    return opened;
  }
  if (const DWORD located = Locate(NormalizeName(name)); located != ERROR_SUCCESS) {
    return located;
  }
  unz_file_info64 entry{};
  std::string entryName;
  if (const int status = CurrentEntry(reader_.get(), entry, entryName); status != UNZ_OK) {
    return MapZipError(status);
  }
  if (!IsPlausible(entry, archiveSize_)) {
    return ERROR_INVALID_DATA;
  }
  *info = ResFileInfo{};
  // Entries made by WriteEntry have 0 here, as it sets no attributes.
  info->attributes = static_cast<DWORD>(entry.external_fa);
  info->size = entry.uncompressed_size;
  const FILETIME time = FileTimeOf(entry.tmu_date);
  info->creationTime = time;
  info->lastAccessTime = time;
  info->lastWriteTime = time;
  info->changeTime = time;
  return ERROR_SUCCESS;
}

DWORD ResFileZip::ExtractFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) {
  if (name == nullptr || diskPath == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  DWORD size = 0;
  std::vector<BYTE> bytes;
  // Asks for the size with no buffer. An entry of 5000 bytes answers 122 and sets `size` to 5000
  // for the second call; an empty one succeeds at once and leaves `bytes` empty.
  DWORD status = ReadFile(name, nullptr, &size);
  if (status == ERROR_INSUFFICIENT_BUFFER) {
    bytes.resize(size);
    status = ReadFile(name, bytes.data(), &size);
  }
  if (status != ERROR_SUCCESS) {
    return status;
  }
  // The disk is touched after the entry was read in full, so a damaged entry does not cost the
  // existing file.
  if (!overwrite && dep_fsExistFile(diskPath, 1) == 1) {
    return ERROR_FILE_EXISTS;
  }
  HANDLE file = nullptr;
  if (const DWORD opened = dep_fsOpenFile(diskPath, DEP_FS_WRITE | DEP_FS_REPLACE, &file, 0); opened != ERROR_SUCCESS) {
    return opened;
  }
  status = dep_fsWriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
  const DWORD closed = dep_fsCloseFile(file);
  return status != ERROR_SUCCESS ? status : closed;
}

DWORD ResFileZip::CreateFolder(LPCWSTR name) {
  if (name == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The trailing backslash is what marks a folder: "img" is stored as "img\". IsIndexed leaves
  // such names out, so FindEntry looks them up through Locate.
  const std::u16string folder = std::u16string(name) + u"\\";
  return AddEntry(folder.c_str(), nullptr, 0, nullptr, false);
}

DWORD ResFileZip::WriteFile(LPCWSTR name, const void* data, DWORD size, const SYSTEMTIME* time, bool overwrite) {
  return AddEntry(name, data, size, time, overwrite);
}

DWORD ResFileZip::AddFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) {
  if (name == nullptr || diskPath == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ULONGLONG size = 0;
  if (const DWORD measured = dep_fsGetFileSize(diskPath, &size); measured != ERROR_SUCCESS) {
    return measured;
  }
  if (size > std::numeric_limits<DWORD>::max()) {
    return ERROR_FILE_TOO_LARGE;
  }
  HANDLE file = nullptr;
  if (const DWORD opened = dep_fsOpenFile(diskPath, DEP_FS_READ | DEP_FS_EXISTING, &file, 0); opened != ERROR_SUCCESS) {
    return opened;
  }
  // The whole file is held in memory, up to the 4 GiB limit of a DWORD size.
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  DWORD read = 0;
  DWORD status = dep_fsReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read);
  dep_fsCloseFile(file);
  // The file became shorter after it was measured; a cut entry is not stored.
  if (status == ERROR_SUCCESS && read != bytes.size()) {
    status = ERROR_HANDLE_EOF;
  }
  if (status != ERROR_SUCCESS) {
    return status;
  }
  // The null time stamps the entry with the current time, not with that of the disk file.
  return AddEntry(name, bytes.data(), read, nullptr, overwrite);
}

// The common path of WriteFile, AddFile and CreateFolder. Errors of the lookup other than "not
// found" stop it, since appending then could create a second entry of the same name.
DWORD ResFileZip::AddEntry(LPCWSTR name, const void* data, DWORD size, const SYSTEMTIME* time, bool overwrite) {
  if (name == nullptr || (data == nullptr && size != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::u16string entry = NormalizeName(name);
  if (const DWORD found = FindEntry(entry); found == ERROR_SUCCESS) {
    if (!overwrite) {
      return ERROR_FILE_EXISTS;
    }
    // minizip cannot replace an entry in place, so the archive is first rewritten without it.
    if (const DWORD removed = RemoveEntry(entry); removed != ERROR_SUCCESS) {
      return removed;
    }
  } else if (found != ERROR_NO_MORE_ITEMS) {
    return found;
  }
  if (const DWORD opened = OpenFor(OpenMode::Writing); opened != ERROR_SUCCESS) {
    return opened;
  }
  const DWORD written = WriteEntry(writer_.get(), entry, data, size, time);
  if (written == ERROR_SUCCESS && IsIndexed(entry)) {
    // Without a position, because the writer reports none; the next open for reading fills it in.
    index_.insert_or_assign(entry, std::nullopt);
  }
  // Closing after the entry puts the directory on disk, so the archive is complete between calls.
  const DWORD closed = Close();
  return written != ERROR_SUCCESS ? written : closed;
}

DWORD ResFileZip::RemoveEntry(const std::u16string& name) {
  if (!HasBit(access_, GENERIC_WRITE)) {
    return ERROR_ACCESS_DENIED;
  }
  // The file is replaced below, so this object must not hold it open.
  if (const DWORD closed = Close(); closed != ERROR_SUCCESS) {
    return closed;
  }
  kdw::root::CStr temporary;
  if (const DWORD made = temporary.GetTempFile(); made != ERROR_SUCCESS) {
    return made;
  }
  DWORD status = CopyAllEntriesBut(name, temporary.c_str());
  if (status == ERROR_SUCCESS) {
    // The original is replaced once the copy is finished; until then a failure costs just the
    // temporary file.
    status = dep_fsMoveFile(temporary.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING, 0);
  }
  if (status != ERROR_SUCCESS) {
    dep_fsDeleteFileX(temporary.c_str(), 0);
    return status;
  }
  // The other positions no longer fit the rewritten file, but Locate is reached after an open for
  // reading, which rebuilds them.
  index_.erase(name);
  return ERROR_SUCCESS;
}

DWORD ResFileZip::CopyAllEntriesBut(const std::u16string& name, LPCWSTR target) const {
  zlib_filefunc64_def functions = htmlui::SuiteZipFileFunctions();
  // Uses handles of its own, so reader_, writer_ and the index are not affected.
  const std::unique_ptr<void, ReaderCloser> source(unzOpen2_64(path_.c_str(), &functions));
  if (source == nullptr) {
    return ERROR_OPEN_FAILED;
  }
  std::unique_ptr<void, WriterCloser> copy(zipOpen2_64(target, APPEND_STATUS_CREATE, nullptr, &functions));
  if (copy == nullptr) {
    return ERROR_OPEN_FAILED;
  }
  const std::string skipped = crt::Utf16ToUtf8(name);
  // An empty archive starts at the end of the list, which counts as success below.
  int status = HasEntries(source.get()) ? unzGoToFirstFile(source.get()) : UNZ_END_OF_LIST_OF_FILE;
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    std::string entryName;
    status = CurrentEntry(source.get(), info, entryName);
    // Compares the stored bytes, so duplicates of the name are left out as well.
    if (status == UNZ_OK && entryName != skipped) {
      status = CopyCurrentEntryRaw(source.get(), copy.get(), info, entryName);
    }
    if (status == UNZ_OK) {
      status = unzGoToNextFile(source.get());
    }
  }
  if (status == UNZ_END_OF_LIST_OF_FILE) {
    status = UNZ_OK;
  }
  // The copy's directory is written here, so an error must reach RemoveEntry before it replaces
  // the original.
  const int closed = zipClose(copy.release(), nullptr);
  return MapZipError(status != UNZ_OK ? status : closed);
}
