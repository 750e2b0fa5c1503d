/*
 * Keeps a downloaded installer in a private folder from its download to its removal. The
 * constructor makes the folder, Download fills it and then holds the file open, Check judges the
 * file and Run starts it. The download's result is stored and becomes the starting value of Check,
 * so a good signature or digest cannot hide a failed download. The calls must come in that order.
 */
#include "settings/install/InstallerFile.h"

#include <array>
#include <optional>
#include <string_view>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/HexDigit.h"
#include "crt/LastError.h"
#include "crt/Random.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "shell/Processes.h"
#include "shell/Shell.h"
#include "suite/common/GenericFile.h"
#include "suite/common/SuiteFolders.h"
#include "win32/KernelObject.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"
#include "win32/WindowStyles.h"

namespace settings {
namespace {

constexpr size_t kDigestSize = 32;
constexpr size_t kDigestTextLength = 2 * kDigestSize;
constexpr size_t kTargetCapacity = 260;
constexpr int kFolderAttempts = 4;
constexpr std::u16string_view kFileName = u"\\zemroInstaller.exe";
// The maker's signature kind of installers.
constexpr DWORD kInstallerSignature = 18;

using Digest = std::array<BYTE, kDigestSize>;

// A new folder of an unguessable name in the suite's temporary folder that only this user can enter, so nobody
// else can put a file of their own where the installer is expected or change it between check and start.
// Empty when none could be made.
std::u16string MakeFolderForThisUse() {
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  // CreateDirectoryW fails on a name that exists instead of taking over that folder, whose access
  // rights someone else may have chosen. Another random name is then drawn, up to four in all.
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const std::u16string folder = crt::FormatW(u"%s\\zemroInstaller_%08X%08X", fsGetZemroTempPath(),
                                               crt::RandomBelow(UINT32_MAX), crt::RandomBelow(UINT32_MAX));
    // The full path has to stay below 260 characters: the file name takes 19, so the folder may
    // have at most 240.
    if (folder.size() + kFileName.size() < kTargetCapacity && CreateDirectoryW(folder.c_str(), &ownerOnly)) {
      return folder;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return {};
    }
  }
  return {};
}

// Empty when a pair is not hexadecimal: such a text matches no file.
std::optional<Digest> DecodeDigest(const std::u16string& text) {
  // The text must hold at least 64 characters, which Check makes sure of by its length test. Each
  // pair gives one byte: "A3" becomes 10 * 16 + 3 = 163.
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
  // An empty optional equals no digest, so an undecodable text ends as kInstallerRejected. On a
  // match the caller's result passes through, which may still be a download error.
  return expected == actual ? result : kInstallerRejected;
}

}  // namespace

InstallerFile::InstallerFile() : folder_(MakeFolderForThisUse()) {
  if (!folder_.empty()) {
    path_ = folder_ + std::u16string(kFileName);
  }
}

InstallerFile::~InstallerFile() {
  // The handle does not share deletion, so it must be closed before DeleteFileW can succeed. The
  // file goes before the folder because RemoveDirectoryW takes only an empty one.
  if (writingDenied_ != INVALID_HANDLE_VALUE) {
    CloseHandle(writingDenied_);
  }
  if (!folder_.empty()) {
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
}

DWORD InstallerFile::Download(IZemroCore& engine, const std::u16string& url) {
  if (folder_.empty()) {
    downloadResult_ = ERROR_PATH_NOT_FOUND;
    return downloadResult_;
  }
  DWORD status = 0;
  downloadResult_ = engine.DownloadFile(url.c_str(), path_.c_str(), &status);
  // Sharing only reading makes others' attempts to open the file for writing or deletion fail
  // while this handle is open. It is opened after the download because the engine has to write the
  // file first.
  writingDenied_ =
      CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return downloadResult_;
}

DWORD InstallerFile::Check(CZemroUtil& util, const std::u16string& expectedDigest) const {
  DWORD result = downloadResult_;
  if (expectedDigest.size() == kDigestTextLength) {
    result = CheckDigest(path_, expectedDigest, result);
  }
  // A bad signature overrides whatever the digest check or the download gave; a good one leaves
  // that result unchanged.
  if (!util.FileVerifySignature(path_.c_str(), kInstallerSignature)) {
    return kInstallerRejected;
  }
  return result;
}

DWORD InstallerFile::Run() const {
  SHELLEXECUTEINFOW info;
  // Without this flag the shell returns no process handle, and there would be nothing to wait for
  // or to ask for an exit code.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = path_.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info) || info.hProcess == nullptr) {
    return GetLastError();
  }
  const win32::UniqueHandle process(info.hProcess);
  // The exit code is final only once the process has ended. The wait has no limit and does not
  // look at the cancel request.
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD exitCode = 0;
  return GetExitCodeProcess(info.hProcess, &exitCode) ? exitCode : GetLastError();
}

}  // namespace settings
