// Started by the shell tests as a program of the prefix: writes its arguments (one a line), its working
// folder, its ZM_IMAGE_PATH, ZM_COMMAND_LINE and ZM_DESKTOP to the file named by its second argument, then exits with
// the code given as the first. With the first argument "wait" it waits until its standard input closes, for tests that
// end it.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "wait") {
    ::pause();
    return 0;
  }
  if (argc < 3) {
    return 99;
  }
  std::ofstream out(argv[2]);
  for (int index = 1; index < argc; ++index) {
    out << argv[index] << "\n";
  }
  char folder[4096] = {};
  out << "cwd=" << (::getcwd(folder, sizeof folder) != nullptr ? folder : "") << "\n";
  const char* image = std::getenv("ZM_IMAGE_PATH");
  out << "image=" << (image != nullptr ? image : "") << "\n";
  const char* command = std::getenv("ZM_COMMAND_LINE");
  out << "command=" << (command != nullptr ? command : "") << "\n";
  const char* desktop = std::getenv("ZM_DESKTOP");
  out << "desktop=" << (desktop != nullptr ? desktop : "") << "\n";
  return std::atoi(argv[1]);
}
