/*
 * Wraps file calls so that failures are thrown, and guards files under construction.
 * ChestPartialFile deletes its file unless told to keep it; ChestReplacement uses one for a fresh
 * file that Commit moves over the target.
 */
#include "chest/store/ChestFileIo.h"

#include <algorithm>
#include <random>

#include "chest/store/ChestFailure.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SimpleCode.h"

void chestThrowIfFailed(DWORD result) {
  if (result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

win32::UniqueHandle chestOpenWithSuite(LPCWSTR path, DWORD mode) {
  HANDLE file = nullptr;
  chestThrowIfFailed(dep_fsOpenFileX(path, mode, &file, 0));
  return win32::UniqueHandle(file);
}

uint64_t chestFileSize(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    chestThrowLastError();
  }
  return static_cast<uint64_t>(size.QuadPart);
}

void chestWriteAll(HANDLE file, const uint8_t* bytes, DWORD count) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, count, &written, nullptr)) {
    chestThrowLastError();
  }
  // A write can succeed and still be short.
  if (written != count) {
    chestThrow(ERROR_WRITE_FAULT);
  }
}

DWORD chestReadSome(HANDLE file, std::vector<uint8_t>& buffer) {
  DWORD read = 0;
  if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
    chestThrowLastError();
  }
  return read;
}

void chestRestoreBlock(uint8_t* bytes, DWORD count, bool scrambled) {
  if (scrambled) {
    // The same call scrambles and unscrambles, as inverting also undoes itself: 0x41 becomes 0xBE
    // and back.
    cyphSimpleCode(bytes, count, 0, 0);
  } else {
    std::for_each_n(bytes, count, [](uint8_t& byte) { byte = static_cast<uint8_t>(~byte); });
  }
}

ChestPartialFile::~ChestPartialFile() {
  // Closed first, because a file opened without sharing cannot be deleted while its handle is
  // open.
  file_.reset();
  if (!kept_) {
    DeleteFileW(path_.c_str());
  }
}

ChestReplacement::ChestReplacement(std::u16string target) : target_(std::move(target)) {
  constexpr int kAttempts = 64;
  std::random_device random;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A random 0x1f for a.txt gives a.txt.~0000001f.tmp. CREATE_NEW refuses a name in use, and
    // only that failure is tried again.
    freshPath_ = target_ + crt::FormatW(u".~%08x.tmp", static_cast<unsigned>(random()));
    HANDLE created =
        CreateFileW(freshPath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      // The guard starts after the creation succeeds, so it cannot delete a file that someone else
      // made.
      fresh_.emplace(freshPath_);
      fresh_->Hold(win32::UniqueHandle(created));
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      chestThrowLastError();
    }
  }
  chestThrow(ERROR_FILE_EXISTS);
}

void ChestReplacement::Commit() {
  // Puts the content on disk before the move makes it the target.
  if (!FlushFileBuffers(fresh_->get())) {
    chestThrowLastError();
  }
  fresh_->Close();
  if (!MoveFileExW(freshPath_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    chestThrowLastError();
  }
  // Only after the move: until then a failure still lets the guard delete the fresh file.
  fresh_->Keep();
}
