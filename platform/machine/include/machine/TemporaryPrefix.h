#pragma once

// A fresh, uniquely named prefix for one test: made under the system's temporary folder, installed as the
// prefix root for its lifetime, then removed with everything in it.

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

}  // namespace machine
