#pragma once

// The lock that serialises every writer of the click-stream journal, in this process and in others: an exclusive
// byte-range lock on the companion file "<journal>.lock", which exists only while a writer needs it.

#include <stdexcept>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"

namespace zsp::clickstream::lock {

// Another writer kept the lock for longer than the caller was willing to wait.
class journal_busy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IJournalLock {
 public:
  virtual ~IJournalLock() = default;
  // Returns once the caller holds the lock. Throws journal_busy when another writer still holds it after the
  // lock's patience, and std::runtime_error ("Cannot create lock file <path>") when the lock file cannot be
  // opened or locked.
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

// How long a lock waits for another writer by default: far longer than any writer holds it for one line, short
// enough that a writer stuck in another process cannot hold up ours for long.
inline constexpr DWORD kDefaultLockPatienceMs = 2000;

// Touches no file until the first lock(). The lock is tried at once and then again every few milliseconds of
// the project clock until `patienceMs` have passed (0: tried once); the waiting thread holds no other lock.
boost::shared_ptr<IJournalLock> fileLock(LPCWSTR journalPath, DWORD patienceMs = kDefaultLockPatienceMs);

}  // namespace zsp::clickstream::lock
