#pragma once

// The lock that serialises every writer of the click-stream journal, in this process and in others: an exclusive
// byte-range lock on the companion file "<journal>.lock", which exists only while a writer needs it.

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"

namespace zsp::clickstream::lock {

class IJournalLock {
 public:
  virtual ~IJournalLock() = default;
  // Returns once the caller holds the lock, however long another writer keeps it; throws std::runtime_error
  // ("Cannot create lock file <path>") when the lock file cannot be opened or locked.
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

// Touches no file until the first lock().
boost::shared_ptr<IJournalLock> fileLock(LPCWSTR journalPath);

}  // namespace zsp::clickstream::lock
