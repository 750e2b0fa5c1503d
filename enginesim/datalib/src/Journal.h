#pragma once

// The calls the simulated engine received, one line each, in order. A run that asks for it (a journal file
// made beside the engine's stores) also finds each line in that file as soon as the call is answered, so the
// journal outlives a program that ends without cleaning up.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace enginesim {

class Journal {
 public:
  // Appends every later line to the file, when the file exists; an absent file keeps the journal in memory.
  void KeepInExistingFile(const std::filesystem::path& file);
  void Record(std::string line);
  std::string Text() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::ofstream file_;
};

}  // namespace enginesim
