// ProductUpdater: a product's own update program as the software updater starts it, "<USERFIX> [USERFIXARGS]", for
// a machine prefix. It updates nothing: it appends "ProductUpdater" and its command line to the simulated engine's
// journal file (when a run keeps one) and ends with 0.

#include <filesystem>
#include <fstream>
#include <string>

#include "machine/WindowsPath.h"

namespace {

constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";

}  // namespace

int main(int argc, char** argv) {
  std::string line = "ProductUpdater";
  for (int at = 1; at < argc; ++at) {
    line += " " + std::string(argv[at]);
  }
  // The journal exists only when the run keeps one; the program never makes it.
  std::filesystem::path journal;
  if (machine::MapWindowsPath(kJournal, journal) == 0 && std::filesystem::exists(journal)) {
    std::ofstream(journal, std::ios::app) << line << "\n";
  }
  return 0;
}
