// Started by the offering tests inside a prefix: appends its Windows image path and its arguments to
// "launched.txt" in the prefix root, one line "<image>|<arguments>", and exits with the number its first
// argument gives (0 when it gives none).

#include <cstdlib>
#include <fstream>
#include <string>

#include "machine/Prefix.h"

int main(int argc, char** argv) {
  const char* image = std::getenv("ZM_IMAGE_PATH");
  std::string line = std::string(image != nullptr ? image : "") + "|";
  for (int at = 1; at < argc; ++at) {
    line += (at > 1 ? " " : "") + std::string(argv[at]);
  }
  std::ofstream(machine::PrefixRoot() / "launched.txt", std::ios::app) << line << "\n";
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
