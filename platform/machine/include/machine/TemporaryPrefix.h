#pragma once

// A fresh, uniquely named prefix for one test: made under the system's temporary folder, installed as the
// prefix root for its lifetime, then removed with everything in it and its socket folder.

#include <filesystem>

namespace machine {

class TemporaryPrefix {
 public:
  TemporaryPrefix();
  ~TemporaryPrefix();
  TemporaryPrefix(const TemporaryPrefix&) = delete;
  TemporaryPrefix& operator=(const TemporaryPrefix&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Removes the temporary prefix that this very process made and still holds. For a process ending
// without unwinding its stack (a test's child ending through the system's exit calls), which would
// otherwise leave the prefix behind; a forked child leaves its parent's prefix alone.
void RemoveOwnTemporaryPrefix();

}  // namespace machine
