// PinnedProgram: a program the safe-browsing desktop pins (the calculator, notepad), for a machine prefix. It
// calculates and edits nothing: it appends the name of its own image, its command line as written and the desktop
// it was started on to the simulated engine's journal file (when a run keeps one), and ends with 0.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/WindowsPath.h"

namespace {

constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "calc.exe" of "C:\Windows\System32\calc.exe".
std::string ImageName() {
  const std::string image = Variable("ZM_IMAGE_PATH");
  const size_t slash = image.find_last_of("\\/");
  return slash == std::string::npos ? image : image.substr(slash + 1);
}

}  // namespace

int main() {
  std::filesystem::path journal;
  // The journal exists only when the run keeps one; the program never makes it.
  if (machine::MapWindowsPath(kJournal, journal) == 0 && std::filesystem::exists(journal)) {
    std::ofstream(journal, std::ios::app)
        << ImageName() << " " << Variable("ZM_COMMAND_LINE") << " | desktop " << Variable("ZM_DESKTOP") << "\n";
  }
  return 0;
}
