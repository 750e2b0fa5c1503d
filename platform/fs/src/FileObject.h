#pragma once

// What a file handle stands for: an open descriptor with the access it was opened with and its claim on
// the file's sharing.

#include <filesystem>
#include <mutex>

#include "ShareModes.h"
#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"
#include "win32/KernelObject.h"

namespace fs {

class FileObject : public win32::KernelObject {
 public:
  FileObject(machine::UniqueFd fd, std::filesystem::path host, bool canRead, bool canWrite, bool deleteOnClose,
             ShareRegistration sharing);
  ~FileObject() override;

  int Fd() const { return fd_.Get(); }
  bool CanRead() const { return canRead_; }
  bool CanWrite() const { return canWrite_; }
  // The descriptor that byte-range locks go through. Exclusive locks need a descriptor open for writing,
  // while at home any handle may lock; so a read-only handle gets a companion opened for writing on its
  // first lock (the same file even if renamed meanwhile), else its own descriptor.
  int LockFd();

 private:
  machine::UniqueFd fd_;
  std::mutex lockFdMutex_;
  machine::UniqueFd lockFd_;
  std::filesystem::path host_;
  bool canRead_;
  bool canWrite_;
  bool deleteOnClose_;
  ShareRegistration sharing_;
};

}  // namespace fs
