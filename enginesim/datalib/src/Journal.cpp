#include "Journal.h"

namespace enginesim {

void Journal::Record(std::string line) {
  std::lock_guard lock(mutex_);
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
