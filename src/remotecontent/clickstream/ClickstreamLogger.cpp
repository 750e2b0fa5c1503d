/*
 * Records updater clicks without letting a failure reach the page. The constructor opens the same
 * journal file twice, once with no patience for the lock and once with the default, and gives both
 * to the worker. Each Log method passes a lambda that makes its entry to LogQuietly, which runs it
 * and the write inside one try. Without a worker the entry is still made, then dropped.
 */
#include "remotecontent/clickstream/ClickstreamLogger.h"

#include <exception>
#include <memory>
#include <string>

#include "suite/common/SuiteFolders.h"

boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> OpenClickstreamJournal(LPCWSTR journalPath,
                                                                                   DWORD lockPatienceMs) {
  // The same path names the file to append to and the lock that guards it.
  return zsp::clickstream::createWriter(zsp::clickstream::storage::appendFile(journalPath),
                                        zsp::clickstream::lock::fileLock(journalPath, lockPatienceMs));
}

ClickstreamLogger::ClickstreamLogger() {
  const LPCWSTR dataFolder = fsGetZemroDataPath();
  if (dataFolder == nullptr || *dataFolder == u'\0') {
    return;
  }
  std::u16string path = dataFolder;
  // Both "C:\Data" and "C:\Data\" thus give "C:\Data\clickstream.log"; back() needs the check for
  // an empty folder above.
  if (path.back() != u'\\') {
    path += u'\\';
  }
  path += u"clickstream.log";
  try {
    // The caller's thread (the UI's) only ever tries the lock once.
    writer_ = std::make_unique<ClickstreamWorker>(OpenClickstreamJournal(path.c_str(), 0),
                                                  OpenClickstreamJournal(path.c_str()));
  } catch (const std::exception&) {
    writer_.reset();
  }
}

void ClickstreamLogger::Write(const ClickstreamEntry& entry) {
  if (writer_) {
    writer_->Write(entry);
  }
}

template <typename MakeEntry>
void ClickstreamLogger::LogQuietly(const MakeEntry& makeEntry) {
  try {
    // The entry is made here and not by the caller, so an exception from making it is caught too.
    Write(makeEntry());
  } catch (const std::exception&) {
    // A click that cannot be recorded must not disturb the updater's page.
  }
}

void ClickstreamLogger::LogToasterClick(const char* product) {
  LogQuietly([product] { return MakeToasterClickEntry(product); });
}

void ClickstreamLogger::LogProductUpdateClick(const char* product, const char* userFix) {
  // A null user fix throws while the entry is made, so the click is dropped; a null product is
  // still recorded.
  LogQuietly([product, userFix] { return MakeProductUpdateClickEntry(product, userFix); });
}

void ClickstreamLogger::LogInstallClick(const char* product) {
  LogQuietly([product] { return MakeInstallClickEntry(product); });
}

void ClickstreamLogger::LogInstallAllClick() {
  LogQuietly([] { return MakeInstallAllClickEntry(); });
}
