/*
 * Follows a growing text file by remembering the byte position up to which it has been read. The
 * constructor settles once whether there is a journal, and the other methods do nothing without
 * one. SkipToEnd and NewLines both move the same position, so lines skipped by one are not
 * returned by the other.
 */
#include "EngineJournal.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "machine/WindowsPath.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  // The error_code overload keeps a missing file from throwing; it counts as empty instead.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

}  // namespace

EngineJournal::EngineJournal() {
  std::filesystem::path file;
  std::error_code error;
  // A journal that appears only after construction is not picked up: file_ stays empty and IsKept
  // stays false.
  if (machine::MapWindowsPath(kJournal, file) == 0 && std::filesystem::is_regular_file(file, error)) {
    file_ = std::move(file);
  }
}

void EngineJournal::SkipToEnd() {
  if (IsKept()) {
    readUpTo_ = SizeOf(file_);
  }
}

std::vector<std::string> EngineJournal::NewLines() {
  std::vector<std::string> lines;
  if (!IsKept()) {
    return lines;
  }
  // A journal emptied by hand is read again from its start.
  if (SizeOf(file_) < readUpTo_) {
    readUpTo_ = 0;
  }
  // Binary mode keeps positions in the text equal to bytes in the file, which readUpTo_ counts.
  std::ifstream journal(file_, std::ios::binary);
  journal.seekg(static_cast<std::streamoff>(readUpTo_));
  const std::string text{std::istreambuf_iterator<char>(journal), std::istreambuf_iterator<char>()};
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Advances past the last newline only: "a\nbc" returns "a" and adds 2, so "bc" is read again
  // once its line is complete.
  readUpTo_ += start;
  return lines;
}

}  // namespace uidriver
