/*
 * Appends journal lines through a stream: stream_target formats and flushes into one it is given,
 * while file_target opens the journal anew for each line and passes it to a stream_target. The
 * file closes when append returns and the last reference to its stream goes.
 */
#include "remotecontent/clickstream/JournalTarget.h"

#include <filesystem>
#include <utility>

#include <boost/make_shared.hpp>

#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"

namespace zsp::clickstream::storage {
namespace {

class stream_target final : public IJournalTarget {
 public:
  explicit stream_target(boost::shared_ptr<std::ofstream> stream) : stream_(std::move(stream)) {}

  // The journal's readers expect the home platform's text-mode line end.
  void append(const std::string& line) override { *stream_ << line << "\r\n" << std::flush; }

 private:
  boost::shared_ptr<std::ofstream> stream_;
};

class file_target final : public IJournalTarget {
 public:
  explicit file_target(std::u16string journalPath) : journalPath_(std::move(journalPath)) {}

  void append(const std::string& line) override {
    auto stream = boost::make_shared<std::ofstream>();
    std::filesystem::path host;
    // If the path cannot be mapped or opened, the stream stays closed; inserting into it then only
    // sets its error state, so append returns without an exception.
    if (machine::MapWindowsPath(journalPath_, host) == ERROR_SUCCESS) {
      stream->open(host, std::ios::out | std::ios::app);
    }
    createTarget(stream)->append(line);
  }

 private:
  const std::u16string journalPath_;
};

}  // namespace

boost::shared_ptr<IJournalTarget> appendFile(LPCWSTR journalPath) {
  return boost::make_shared<file_target>(journalPath);
}

boost::shared_ptr<IJournalTarget> createTarget(const boost::shared_ptr<std::ofstream>& stream) {
  return boost::make_shared<stream_target>(stream);
}

}  // namespace zsp::clickstream::storage
