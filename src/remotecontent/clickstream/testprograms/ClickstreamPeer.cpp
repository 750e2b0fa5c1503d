// Another process of the suite at the click-stream journal of the installation in a machine prefix:
//   clickstream_peer <prefix root> append <count> <product>   writes <count> install clicks for <product><n>
//   clickstream_peer <prefix root> hold                       takes the journal's lock, says "locked" and keeps
//                                                             it until the process ends
// Exit status 0 when done, 2 for wrong arguments, 3 when the lock could not be taken; an append whose lock is
// not had within its patience ends with the uncaught error.

#include <exception>
#include <iostream>
#include <string>

#include <unistd.h>

#include "machine/Prefix.h"
#include "remotecontent/clickstream/ClickstreamLogger.h"
#include "remotecontent/clickstream/JournalLock.h"
#include "suite/common/SuiteFolders.h"

namespace {

// Long enough for any other writer of a test to finish, however busy the machine.
constexpr DWORD kPatienceMs = 60000;

std::u16string JournalPath() { return std::u16string(fsGetZemroDataPath()) + u"\\clickstream.log"; }

int Append(int count, const std::string& product) {
  const auto writer = OpenClickstreamJournal(JournalPath().c_str(), kPatienceMs);
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    writer->write(MakeInstallClickEntry((product + number).c_str()));
  }
  return 0;
}

int Hold() {
  const auto lock = zsp::clickstream::lock::fileLock(JournalPath().c_str());
  try {
    lock->lock();
  } catch (const std::exception&) {
    return 3;
  }
  std::cout << "locked" << std::endl;
  for (;;) {
    ::pause();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  const std::string mode = argv[2];
  if (mode == "append" && argc == 5) {
    return Append(std::stoi(argv[3]), argv[4]);
  }
  if (mode == "hold" && argc == 3) {
    return Hold();
  }
  return 2;
}
