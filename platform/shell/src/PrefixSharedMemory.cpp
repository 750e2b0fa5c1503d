#include "PrefixSharedMemory.h"

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/NameFold.h"
#include "machine/Prefix.h"
#include "machine/UniqueFd.h"
#include "win32/FileMapping.h"

namespace shell {
namespace {

// Only our user may reach the files, whatever the process's umask.
std::filesystem::path SectionFolder() {
  const std::filesystem::path folder = machine::RunFolder() / "shared-memory";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ::chmod(folder.c_str(), S_IRWXU);
  return folder;
}

// Names hold "\" and any other character, so each character outside [a-z0-9] is written as "_" and its hex code.
std::filesystem::path SectionFile(const std::u16string& name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string file;
  for (const char16_t c : machine::FoldName(name)) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
      file.push_back(static_cast<char>(c));
    } else {
      file.push_back('_');
      for (int shift = 12; shift >= 0; shift -= 4) {
        file.push_back(kHex[(c >> shift) & 0xF]);
      }
    }
  }
  return SectionFolder() / file;
}

bool NobodyHolds(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Held while a process looks whether a section's file is held and takes its own hold, so that one process's look
// (an exclusive lock for a moment) never makes another's look think the section lives.
class LookLock {
 public:
  explicit LookLock(const std::filesystem::path& section)
      : fd_(::open((section.string() + ".look").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR)) {
    if (fd_.IsValid()) {
      ::flock(fd_.Get(), LOCK_EX);
    }
  }
  // Closing the file ends the lock.

 private:
  machine::UniqueFd fd_;
};

HANDLE Insert(machine::UniqueFd fd, uint64_t size) {
  return win32::InsertHandle(std::make_shared<win32::SharedMemory>(fd.Release(), size));
}

}  // namespace

HANDLE CreatePrefixSharedMemory(const std::u16string& name, uint64_t size, bool& alreadyExisted) {
  const std::filesystem::path file = SectionFile(name);
  const LookLock look(file);
  machine::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!fd.IsValid()) {
    return crt::FailWith<HANDLE>(ERROR_ACCESS_DENIED, nullptr);
  }
  alreadyExisted = !NobodyHolds(fd.Get());
  if (!alreadyExisted && (::ftruncate(fd.Get(), 0) != 0 || ::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0)) {
    return crt::FailWith<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  // From the creator's exclusive lock down to a shared one.
  struct stat status {};
  if (::flock(fd.Get(), LOCK_SH) != 0 || ::fstat(fd.Get(), &status) != 0) {
    return crt::FailWith<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  return Insert(std::move(fd), static_cast<uint64_t>(status.st_size));
}

HANDLE OpenPrefixSharedMemory(const std::u16string& name) {
  const std::filesystem::path file = SectionFile(name);
  const LookLock look(file);
  machine::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
  struct stat status {};
  if (!fd.IsValid() || NobodyHolds(fd.Get()) || ::flock(fd.Get(), LOCK_SH) != 0 || ::fstat(fd.Get(), &status) != 0) {
    return crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, nullptr);
  }
  return Insert(std::move(fd), static_cast<uint64_t>(status.st_size));
}

}  // namespace shell
