// Holds the exclusive lock of a document the way a writer in another process does: it truncates the file
// and writes the first half of the new document, says "locked", waits for a line on its input, then
// writes the rest and lets go. A reader that did not wait for the lock would see half a document.
//   ini_lock_holder <prefix root> <windows path>
// The new document is section "Setup" with the keys Key000 to Key099, each "new".

#include <iostream>
#include <string>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/IniFile.h"
#include "fs/Files.h"
#include "machine/Prefix.h"
#include "win32/KernelObject.h"

namespace {

std::string NewDocument() {
  IniFile document;
  for (int i = 0; i < 100; ++i) {
    document.GetSection(u"Setup").SetValue(crt::FormatW(u"Key%03d", i), u"new");
  }
  return *document.Serialize();
}

bool Write(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && SetEndOfFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  const std::u16string path = crt::Utf8ToUtf16(argv[2]);
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 3;
  }
  OVERLAPPED fromStart;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 0xFFFFFFFF, 0, &fromStart)) {
    return 4;
  }

  const std::string document = NewDocument();
  const size_t half = document.size() / 2;
  if (!Write(file, document.substr(0, half))) {
    return 5;
  }
  std::cout << "locked" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  if (!Write(file, document.substr(half))) {
    return 6;
  }

  UnlockFileEx(file, 0, 0xFFFFFFFF, 0, &fromStart);
  CloseHandle(file);
  return 0;
}
