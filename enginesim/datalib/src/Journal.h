#pragma once

// The calls the simulated engine received, one line each, in order.

#include <mutex>
#include <string>
#include <vector>

namespace enginesim {

class Journal {
 public:
  void Record(std::string line);
  std::string Text() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace enginesim
