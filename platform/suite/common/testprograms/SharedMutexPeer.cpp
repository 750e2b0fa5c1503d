// Takes the suite's shared mutex whose number is its second argument, in the prefix given as its first, says
// "held" on standard output and keeps it until it is killed.

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "crt/Clock.h"
#include "machine/Prefix.h"
#include "suite/common/SharedObjects.h"
#include "win32/Waits.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  HANDLE mutex = secCreateSharedMutex(nullptr, FALSE, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0)), 1);
  if (mutex == nullptr || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) {
    return 1;
  }
  const std::string text = "held\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
  ::pause();
  return 0;
}
