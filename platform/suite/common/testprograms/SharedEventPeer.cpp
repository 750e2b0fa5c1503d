// Holds the suite's shared event whose number is its second argument, in the prefix given as its first,
// and reports on standard output: "created <last error>" once it holds the event, "signalled" when someone
// set it. Then it waits to be ended.

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "crt/Clock.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "shell/MachineObjects.h"
#include "suite/common/SharedObjects.h"
#include "win32/Waits.h"

namespace {

void Say(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  shell::MachineObjects objects;
  HANDLE event = secCreateSharedEvent(nullptr, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0)), 0);
  if (event == nullptr) {
    return 1;
  }
  Say("created " + std::to_string(GetLastError()));
  WaitForSingleObject(event, INFINITE);
  Say("signalled");
  ::pause();
  return 0;
}
