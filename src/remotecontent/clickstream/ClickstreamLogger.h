#pragma once

// The application's click-stream journal, "clickstream.log" in the suite's data folder, as the software updater's
// page and update dialog each hold it.

#include <memory>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "remotecontent/clickstream/ClickstreamWorker.h"
#include "remotecontent/clickstream/JournalLock.h"
#include "remotecontent/clickstream/JournalWriter.h"

// A writer over the journal file at `journalPath` under its lock file, which waits up to `lockPatienceMs` for
// another writer; touches no file.
boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> OpenClickstreamJournal(
    LPCWSTR journalPath, DWORD lockPatienceMs = zsp::clickstream::lock::kDefaultLockPatienceMs);

class ClickstreamLogger {
 public:
  // Without the suite's data folder there is no journal and every Log operation does nothing. Never throws.
  ClickstreamLogger();

  // Never waits for another writer of the journal: while one holds its lock the line is written later by the
  // journal's own worker. Other exceptions of the writer pass through.
  void Write(const ClickstreamEntry& entry);

  // These never fail for the caller: a click that cannot be recorded is dropped.
  void LogToasterClick(const char* product);
  void LogProductUpdateClick(const char* product, const char* userFix);
  void LogInstallClick(const char* product);
  void LogInstallAllClick();

 private:
  template <typename MakeEntry>
  void LogQuietly(const MakeEntry& makeEntry);

  std::unique_ptr<ClickstreamWorker> writer_;
};
