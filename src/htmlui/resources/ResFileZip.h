#pragma once

// The zip resource pack through minizip. Opening for reading walks the archive's directory once and keeps
// every entry's position under its wide name, so a read goes straight to its entry. Entry names are UTF-8
// inside the archive.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResFileInterface.h"

class ResFileZip : public ResFileInterface {
 public:
  ResFileZip(std::u16string path, DWORD access, DWORD disposition);
  ~ResFileZip() override;

  DWORD Close() override;
  // Closes what is open and opens again, for reading when the access allows it.
  DWORD Open() override;
  DWORD ReadFile(LPCWSTR name, void* buffer, DWORD* size) override;
  DWORD ExtractFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) override;
  DWORD CreateFolder(LPCWSTR name) override;
  DWORD GetFileInfo(LPCWSTR name, ResFileInfo* info) override;
  DWORD WriteFile(LPCWSTR name, const void* data, DWORD size, const SYSTEMTIME* time, bool overwrite) override;
  DWORD AddFile(LPCWSTR name, LPCWSTR diskPath, bool overwrite) override;

  // A name of at most 255 units as it is; a longer one cut to 215 units and followed by the 40 lower-case
  // hexadecimal digits of the SHA-1 of its UTF-16 bytes.
  static std::u16string NormalizeName(std::u16string_view name);
  // A minizip result as a Windows error code.
  static DWORD MapZipError(int code);

 private:
  enum class OpenMode { Any, Reading, Writing };
  struct EntryPosition {
    uint64_t directoryOffset = 0;
    uint64_t entryNumber = 0;
  };
  struct ReaderCloser {
    void operator()(void* reader) const;
  };
  struct WriterCloser {
    void operator()(void* writer) const;
  };

  DWORD OpenFor(OpenMode requested);
  DWORD OpenForReading();
  DWORD OpenReader();
  DWORD OpenWriter(bool create);
  void BuildIndex();
  // Makes the named entry the reader's current one.
  DWORD Locate(const std::u16string& name);
  // 0 when the entry exists, ERROR_NO_MORE_ITEMS when not, else the error of finding out.
  DWORD FindEntry(const std::u16string& name);
  DWORD AddEntry(LPCWSTR name, const void* data, DWORD size, const SYSTEMTIME* time, bool overwrite);
  DWORD RemoveEntry(const std::u16string& name);
  DWORD CopyAllEntriesBut(const std::u16string& name, LPCWSTR target) const;

  bool firstOpen_ = true;
  std::unique_ptr<void, ReaderCloser> reader_;
  // Entries written since the last open for reading have no position yet.
  std::unordered_map<std::u16string, std::optional<EntryPosition>> index_;
  std::unique_ptr<void, WriterCloser> writer_;
  // What the file held when it was opened for reading: no entry can claim more.
  ULONGLONG archiveSize_ = 0;
};
