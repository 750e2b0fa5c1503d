#pragma once

// A folder of its own under the temporary folder for what a benchmark writes (pages, pictures, a browser
// profile, a machine prefix), removed with everything in it when this object goes.

#include <filesystem>
#include <string>

class BenchFolder {
 public:
  // Named after the program, "<program>.XXXXXX"; `Made` is false when it could not be made.
  explicit BenchFolder(const std::string& program);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  // A folder of that name made in this one; its path.
  std::string NewFolder(const std::string& name) const;

 private:
  std::filesystem::path path_;
};
