#pragma once

// What tests change in the shell namespace, each for the lifetime of an object that puts the old state
// back: a drive of their own, a folder that cannot be listed, and names in another STRRET form.

#include <string>

#include "crt/WinTypes.h"
#include "fs/Drives.h"

namespace shell {

// Makes the prefix's folder of the drive (so GetLogicalDrives lists it) with the given kind and volume,
// and removes it with everything in it afterwards when it did not exist before.
class ScopedTestDrive {
 public:
  ScopedTestDrive(char16_t letter, fs::DriveInfo info);
  ~ScopedTestDrive();
  ScopedTestDrive(const ScopedTestDrive&) = delete;
  ScopedTestDrive& operator=(const ScopedTestDrive&) = delete;

 private:
  char16_t letter_;
  bool made_ = false;
  fs::ScopedDriveInfo info_;
};

// Listing the folder (a Windows path) fails with E_ACCESSDENIED, as it does for a folder the user may not
// read; it has no subfolders as far as its attributes tell.
class ScopedUnreadableFolder {
 public:
  explicit ScopedUnreadableFolder(std::u16string path);
  ~ScopedUnreadableFolder();
  ScopedUnreadableFolder(const ScopedUnreadableFolder&) = delete;
  ScopedUnreadableFolder& operator=(const ScopedUnreadableFolder&) = delete;

 private:
  std::u16string folded_;
};

// Names come as STRRET_OFFSET (where the item holds the name, else as STRRET_CSTR) or STRRET_CSTR (where
// the ANSI text fits, else as a wide string). Any other number comes as a record of that type with nothing
// in it, which no reader understands.
class ScopedNameForm {
 public:
  explicit ScopedNameForm(UINT form);
  ~ScopedNameForm();
  ScopedNameForm(const ScopedNameForm&) = delete;
  ScopedNameForm& operator=(const ScopedNameForm&) = delete;

 private:
  UINT previous_;
};

}  // namespace shell
