#pragma once

// One downloaded installer, in a folder of its own that this object makes in the suite's temporary folder for
// this use and this user alone. From its download until this object ends the file stays open with writing
// denied, so what runs is what was checked; file and folder are removed at the end.

#include <string>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "suite/util/CZemroUtil.h"

// The answer when the file is not the maker's or its digest differs from the one expected.
inline constexpr DWORD kInstallerRejected = 577;

namespace settings {

class InstallerFile {
 public:
  InstallerFile();
  ~InstallerFile();
  InstallerFile(const InstallerFile&) = delete;
  InstallerFile& operator=(const InstallerFile&) = delete;

  // Empty when no folder could be made; the download then fails without asking the engine.
  const std::u16string& Path() const { return path_; }
  // The engine's answer; the file is held from here on.
  DWORD Download(IZemroCore& engine, const std::u16string& url);
  // 0 when the maker signed the file and, for an `expectedDigest` of 64 hexadecimal digits, its SHA-256
  // matches; else the download's or the digest's error, or kInstallerRejected. The signature is checked in
  // every case.
  DWORD Check(CZemroUtil& util, const std::u16string& expectedDigest) const;
  // Starts it hidden and waits: its exit code, or the error of starting it.
  DWORD Run() const;

 private:
  std::u16string folder_;
  std::u16string path_;
  HANDLE writingDenied_ = INVALID_HANDLE_VALUE;
  DWORD downloadResult_ = ERROR_INVALID_FUNCTION;
};

}  // namespace settings
