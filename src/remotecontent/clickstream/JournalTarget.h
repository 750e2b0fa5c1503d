#pragma once

// Where the click-stream journal's lines go: a file opened for each line, or a stream the caller opened.

#include <fstream>
#include <string>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"

namespace zsp::clickstream::storage {

class IJournalTarget {
 public:
  virtual ~IJournalTarget() = default;
  // Stores the line followed by CR LF and flushes it. A target that cannot be written loses the line silently.
  virtual void append(const std::string& line) = 0;
};

// Appends to the journal at `journalPath`, creating it when missing; keeps nothing open between lines.
boost::shared_ptr<IJournalTarget> appendFile(LPCWSTR journalPath);
// Shares the open stream.
boost::shared_ptr<IJournalTarget> createTarget(const boost::shared_ptr<std::ofstream>& stream);

}  // namespace zsp::clickstream::storage
