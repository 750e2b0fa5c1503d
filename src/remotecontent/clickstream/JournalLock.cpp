#include "remotecontent/clickstream/JournalLock.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>

#include "crt/Clock.h"
#include "crt/CodePages.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Lock.h"
#include "fs/Directories.h"
#include "fs/FileIdentity.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"

namespace zsp::clickstream::lock {
namespace {

constexpr DWORD kLockedBytes = 4096;
// Another writer holds the lock for one open, append and close of the journal.
constexpr DWORD kRetryIntervalMs = 10;
// Delete sharing lets the holder remove the file while other writers wait on it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string ToAnsi(const std::u16string& text) {
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// Holds the lock from its construction to its destruction.
class held_lock {
 public:
  held_lock(const std::u16string& journalPath, DWORD patienceMs) : path_(journalPath + u".lock") {
    const uint64_t deadline = crt::CurrentClock().DeadlineAfter(patienceMs);
    // The holder before us may have deleted the file we waited on; a lock on a file the path no longer names
    // guards nothing, so the file the path names now is locked afresh.
    do {
      Release();
      file_ =
          CreateFileW(path_.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("Cannot create lock file " + ToAnsi(path_));
      }
      LockBefore(deadline);
    } while (!fs::IsStillNamedBy(file_, path_));
  }
  ~held_lock() {
    // Deleted while still locked: a waiter that then gets the lock finds the path gone and starts over, so no
    // two writers ever hold locks on two different files of the same name.
    DeleteFileW(path_.c_str());
    OVERLAPPED fromStart;
    UnlockFileEx(file_, 0, kLockedBytes, 0, &fromStart);
    Release();
  }
  held_lock(const held_lock&) = delete;
  held_lock& operator=(const held_lock&) = delete;

 private:
  // The request never waits inside the system: a writer in another process may keep the range for as long as
  // it likes, and our caller must not wait with it.
  void LockBefore(uint64_t deadline) {
    OVERLAPPED fromStart;
    while (!LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kLockedBytes, 0, &fromStart)) {
      const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
      if (!held || GetTickCount64() >= deadline) {
        Release();
        if (held) {
          throw journal_busy("Lock file held by another writer: " + ToAnsi(path_));
        }
        throw std::runtime_error("Cannot create lock file " + ToAnsi(path_));
      }
      Sleep(static_cast<DWORD>(std::min<uint64_t>(kRetryIntervalMs, deadline - GetTickCount64())));
    }
  }

  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) {
      CloseHandle(file_);
      file_ = INVALID_HANDLE_VALUE;
    }
  }

  std::u16string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

class file_lock final : public IJournalLock {
 public:
  file_lock(std::u16string journalPath, DWORD patienceMs)
      : journalPath_(std::move(journalPath)), patienceMs_(patienceMs) {}

  // The wait for the file lock happens outside the mutex, which only guards the pointer to the held lock.
  void lock() override {
    auto held = boost::make_shared<held_lock>(journalPath_, patienceMs_);
    const crt::MutexLock guard(mutex_);
    current_ = std::move(held);
  }
  void unlock() override {
    boost::shared_ptr<held_lock> released;
    const crt::MutexLock guard(mutex_);
    released.swap(current_);
  }

 private:
  const std::u16string journalPath_;
  const DWORD patienceMs_;
  crt::Mutex mutex_;
  boost::shared_ptr<held_lock> current_ ZM_GUARDED_BY(mutex_);
};

}  // namespace

boost::shared_ptr<IJournalLock> fileLock(LPCWSTR journalPath, DWORD patienceMs) {
  return boost::make_shared<file_lock>(journalPath, patienceMs);
}

}  // namespace zsp::clickstream::lock
