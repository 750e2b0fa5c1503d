// Stands in for a downloaded installer in the tests. In its script folder it appends "run" to
// installer-runs.txt and exits with the number in installer-stand-in.txt (0 without it). When that file
// also says "wait", it sets the machine's event "InstallerStandInStarted" and ends only once
// "InstallerStandInMayEnd" is set, so a test can look at its file while it runs. The script folder is its own,
// or the one above when it was downloaded into a folder made for one use ("zemroInstaller_…"), whose name the
// test cannot know.

#include <filesystem>
#include <fstream>
#include <string>

#include "crt/Clock.h"
#include "shell/MachineObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

namespace fs = std::filesystem;

struct Script {
  int exitCode = 0;
  bool waits = false;
};

Script ReadScript(const fs::path& folder) {
  std::ifstream in(folder / "installer-stand-in.txt");
  Script script;
  std::string word;
  in >> script.exitCode >> word;
  script.waits = word == "wait";
  return script;
}

// 1 when the handshake with the test fails.
int RunUntilAllowed() {
  shell::MachineObjects machine;
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInStarted");
  HANDLE mayEnd = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInMayEnd");
  const bool allowed = started != nullptr && mayEnd != nullptr && SetEvent(started) &&
                       WaitForSingleObject(mayEnd, INFINITE) == WAIT_OBJECT_0;
  CloseHandle(started);
  CloseHandle(mayEnd);
  return allowed ? 0 : 1;
}

fs::path ScriptFolder() {
  const fs::path own = fs::read_symlink("/proc/self/exe").parent_path();
  return own.filename().string().starts_with("zemroInstaller_") ? own.parent_path() : own;
}

}  // namespace

int main() {
  const fs::path folder = ScriptFolder();
  std::ofstream(folder / "installer-runs.txt", std::ios::app) << "run\n";
  const Script script = ReadScript(folder);
  if (script.waits && RunUntilAllowed() != 0) {
    return 1;
  }
  return script.exitCode;
}
