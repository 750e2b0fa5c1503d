#pragma once

// The trust peer (testprograms/TrustPeer.cpp) for the tests of the endpoints that trust their clients by program:
// a copy of it installed among the suite's programs of the current prefix, and runs of it or of that copy, each a
// process of its own that the test synchronises with through its standard input and output. Tests that use it
// define ZM_TRUST_PEER as the path of the built program.

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/UniqueFd.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"

namespace suite::common::testing {

inline constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";

// Makes kProgramFolder the suite's program folder and answers where it lies in the machine.
inline std::filesystem::path MakeProgramFolder() {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folderName = kProgramFolder;
  EXPECT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folderName.c_str()),
                           static_cast<DWORD>((folderName.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::path folder;
  EXPECT_EQ(machine::MapWindowsPath(kProgramFolder, folder), 0u);
  std::filesystem::create_directories(folder);
  return folder;
}

// Puts a copy of the trust peer in the suite's program folder: a program of the suite that, run as "hold", does
// nothing but wait.
inline std::filesystem::path InstallTrustPeerCopy() {
  const std::filesystem::path folder = MakeProgramFolder();
  const std::filesystem::path copy = folder / "zmtool.exe";
  std::filesystem::copy_file(ZM_TRUST_PEER, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

// One run of `program` (the trust peer or its copy) with `arguments`; it ends once the run is destroyed.
class TrustPeerRun {
 public:
  TrustPeerRun(const std::filesystem::path& program, std::vector<std::string> arguments) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
    input_.Reset(input[1]);
    output_.Reset(output[0]);
    const machine::UniqueFd childInput(input[0]);
    const machine::UniqueFd childOutput(output[1]);
    std::string path = program.string();
    std::vector<char*> argv{path.data()};
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(childInput.Get(), STDIN_FILENO);
      ::dup2(childOutput.Get(), STDOUT_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~TrustPeerRun() {
    input_.Reset();
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TrustPeerRun(const TrustPeerRun&) = delete;
  TrustPeerRun& operator=(const TrustPeerRun&) = delete;

  pid_t Id() const { return pid_; }

  std::string ReadLine() {
    std::string line;
    char next = 0;
    while (::read(output_.Get(), &next, 1) == 1 && next != '\n') {
      line += next;
    }
    return line;
  }

  // The line that tells how the request fared: "answered <hex>" or "hung up".
  std::string Outcome() {
    std::string line = ReadLine();
    while (line == "running") {
      line = ReadLine();
    }
    return line;
  }

 private:
  pid_t pid_ = -1;
  machine::UniqueFd input_;
  machine::UniqueFd output_;
};

}  // namespace suite::common::testing
