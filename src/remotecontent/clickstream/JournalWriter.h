#pragma once

// Writes the click-stream journal's entries one line each, every append under the journal's lock.

#include <ostream>

#include <boost/shared_ptr.hpp>

#include "remotecontent/clickstream/JournalLock.h"
#include "remotecontent/clickstream/JournalTarget.h"

namespace zsp::clickstream {

namespace writer {

class IJournalEntry {
 public:
  virtual ~IJournalEntry() = default;
  // The entry's line, without its end.
  virtual void encode(std::ostream& out) const = 0;
};

class IJournalWriter {
 public:
  virtual ~IJournalWriter() = default;
  // Encodes first, so the lock covers only the file work; throws what the lock throws, and then writes nothing.
  virtual void write(boost::shared_ptr<IJournalEntry> entry) = 0;
};

}  // namespace writer

boost::shared_ptr<writer::IJournalWriter> createWriter(const boost::shared_ptr<storage::IJournalTarget>& target,
                                                       const boost::shared_ptr<lock::IJournalLock>& lock);

}  // namespace zsp::clickstream
