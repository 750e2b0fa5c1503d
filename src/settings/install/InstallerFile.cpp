#include "settings/install/InstallerFile.h"

#include <array>
#include <cstdint>
#include <optional>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/HexDigit.h"
#include "crt/LastError.h"
#include "crt/TimeZone.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "shell/Processes.h"
#include "shell/Shell.h"
#include "suite/common/GenericFile.h"
#include "suite/common/SuiteFolders.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"
#include "win32/WindowStyles.h"

namespace settings {
namespace {

constexpr size_t kDigestSize = 32;
constexpr size_t kDigestTextLength = 2 * kDigestSize;
constexpr size_t kTargetCapacity = 260;
constexpr int64_t kSecondsPerHour = 3600;
// The maker's signature kind of installers.
constexpr DWORD kInstallerSignature = 18;

using Digest = std::array<BYTE, kDigestSize>;

// A handle that is closed with its holder.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { CloseHandle(handle_); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

 private:
  HANDLE handle_;
};

std::u16string TargetPath() {
  const int64_t hours = _time64(nullptr) / kSecondsPerHour;
  std::u16string path =
      crt::FormatW(u"%s\\zemroTempInstaller_%d.exe", fsGetZemroTempPath(), static_cast<int32_t>(hours));
  if (path.size() >= kTargetCapacity) {
    path.resize(kTargetCapacity - 1);
  }
  return path;
}

// Empty when a pair is not hexadecimal: such a text matches no file.
std::optional<Digest> DecodeDigest(const std::u16string& text) {
  Digest digest{};
  for (size_t index = 0; index < kDigestSize; ++index) {
    const int high = crt::HexDigitValue(text[2 * index]);
    const int low = crt::HexDigitValue(text[2 * index + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    digest[index] = static_cast<BYTE>(high * 16 + low);
  }
  return digest;
}

// The working result after comparing the file's digest with the expected one.
DWORD CheckDigest(const std::u16string& path, const std::u16string& expectedText, DWORD result) {
  const std::optional<Digest> expected = DecodeDigest(expectedText);
  kdw::root::CGenericFile file;
  file.InitFile(path.c_str());
  Digest actual{};
  if (const DWORD error = file.InitFile(); error != ERROR_SUCCESS) {
    return error;
  }
  if (const DWORD error = file.hashblock(kHashAlgorithmSha256, actual.data(), kDigestSize); error != ERROR_SUCCESS) {
    return error;
  }
  return expected == actual ? result : kInstallerRejected;
}

}  // namespace

InstallerFile::InstallerFile() : path_(TargetPath()) { DeleteFileW(path_.c_str()); }

InstallerFile::~InstallerFile() {
  if (writingDenied_ != INVALID_HANDLE_VALUE) {
    CloseHandle(writingDenied_);
  }
  DeleteFileW(path_.c_str());
}

DWORD InstallerFile::Download(IZemroCore& engine, const std::u16string& url) {
  DWORD status = 0;
  downloadResult_ = engine.DownloadFile(url.c_str(), path_.c_str(), &status);
  writingDenied_ =
      CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return downloadResult_;
}

DWORD InstallerFile::Check(CZemroUtil& util, const std::u16string& expectedDigest) const {
  DWORD result = downloadResult_;
  if (expectedDigest.size() == kDigestTextLength) {
    result = CheckDigest(path_, expectedDigest, result);
  }
  if (!util.FileVerifySignature(path_.c_str(), kInstallerSignature)) {
    return kInstallerRejected;
  }
  return result;
}

DWORD InstallerFile::Run() const {
  SHELLEXECUTEINFOW info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = path_.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info) || info.hProcess == nullptr) {
    return GetLastError();
  }
  const OwnedHandle process(info.hProcess);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD exitCode = 0;
  return GetExitCodeProcess(info.hProcess, &exitCode) ? exitCode : GetLastError();
}

}  // namespace settings
