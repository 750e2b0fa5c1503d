#pragma once

// The program started as a child with an environment of the test's choosing, its standard output in a file and
// its standard error in one beside it (the same name with ".stderr"); killed and reaped when the object goes, if
// it is still running.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace guitest {

class ProgramProcess {
 public:
  // `environment` ("NAME=value") is set or replaced in the test's own for the child.
  ProgramProcess(const char* program, const std::vector<std::string>& environment, std::filesystem::path output);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const;
  // Its exit status; -2 when it was still running at the bound (it is killed then: a guard, never a pause),
  // -1 when it did not exit normally.
  int WaitAtMost(std::chrono::seconds bound);
  std::vector<std::string> OutputLines() const;
  std::vector<std::string> ErrorLines() const;

 private:
  void Kill();
  std::filesystem::path ErrorFile() const;
  static std::vector<std::string> LinesOf(const std::filesystem::path& path);

  pid_t pid_ = 0;
  std::filesystem::path output_;
};

}  // namespace guitest
