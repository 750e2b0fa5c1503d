// Sets the suite's shared event whose number is its second argument, in the prefix given as its first, as
// the engine service does when it is ready. Reports "set" and then waits to be ended, so the set has all the
// time it needs to reach the event's holder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "machine/Prefix.h"
#include "shell/MachineObjects.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  machine::SetPrefixRoot(std::filesystem::path(argv[1]));
  shell::MachineObjects machine;
  HANDLE event = secCreateSharedEvent(nullptr, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0)), 1);
  if (event == nullptr || !SetEvent(event)) {
    return 1;
  }
  const std::string line = "set\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
  ::pause();
  return 0;
}
