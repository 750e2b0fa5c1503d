// Saves documents the way a writer in another process does, for the tests of what readers and a killed
// writer leave. Each document is section "Setup" with the keys Key000 to Key099, all holding one value.
//   ini_saver <prefix root> <windows path> rounds <count>   saves `count` documents, the n-th holding n
//   ini_saver <prefix root> <windows path> stall <bytes>    starts saving one holding "stalled"; once `bytes`
//                                                          bytes are written, says "stalled" and waits for ever

#include <iostream>
#include <string>

#include <unistd.h>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/IniFile.h"
#include "fs/WriteBudget.h"
#include "machine/Prefix.h"

namespace {

bool SaveDocument(const std::u16string& path, const std::u16string& value) {
  IniFile document;
  for (int i = 0; i < 100; ++i) {
    document.GetSection(u"Setup").SetValue(crt::FormatW(u"Key%03d", i), value);
  }
  return document.Save(path);
}

DWORD StallForEver() {
  std::cout << "stalled" << std::endl;
  for (;;) {
    ::pause();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  const std::u16string path = crt::Utf8ToUtf16(argv[2]);
  const std::string mode = argv[3];
  const unsigned long number = std::stoul(argv[4]);
  if (mode == "stall") {
    const fs::WriteBudget budget(number, StallForEver);
    return SaveDocument(path, u"stalled") ? 3 : 4;
  }
  for (unsigned long round = 0; round < number; ++round) {
    if (!SaveDocument(path, crt::Utf8ToUtf16(std::to_string(round)))) {
      return 5;
    }
  }
  return 0;
}
