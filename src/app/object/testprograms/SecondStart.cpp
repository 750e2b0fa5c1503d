// Starts the application object in the prefix given as the first argument, with the other arguments as its
// command line, the way the program starts. Meant for a start while another process holds the program's
// single-instance event: the process then ends through the application's exit.

#include <filesystem>
#include <string>

#include "app/object/Zm5_App.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "mfc/CWinApp.h"
#include "shell/MachineObjects.h"
#include "win32/WindowStyles.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  machine::SetPrefixRoot(std::filesystem::path(argv[1]));
  shell::MachineObjects machine;
  std::u16string commandLine;
  for (int i = 2; i < argc; ++i) {
    commandLine += (commandLine.empty() ? u"" : u" ") + crt::Utf8ToUtf16(argv[i]);
  }
  Zm5_App application;
  return AfxWinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}
