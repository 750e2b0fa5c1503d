/*
 * Collects lines in memory under a mutex and, once a file is open, also appends each one there.
 * Clear empties only the memory; the file keeps its lines.
 */
#include "Journal.h"

#include <system_error>

namespace enginesim {

void Journal::KeepInExistingFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return;
  }
  std::lock_guard lock(mutex_);
  file_.open(file, std::ios::app | std::ios::binary);
}

void Journal::Record(std::string line) {
  std::lock_guard lock(mutex_);
  if (file_.is_open()) {
    // Written before the line is moved into the list below.
    file_ << line << '\n' << std::flush;
  }
  lines_.push_back(std::move(line));
}

std::string Journal::Text() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const std::string& line : lines_) {
    text += line + "\n";
  }
  return text;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace enginesim
