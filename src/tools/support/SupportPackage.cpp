/*
 * Carries a support package request from its checks to the upload. CreateSupportPackage holds a
 * process-wide lock while MakeAndUpload validates the destination, finds the user's folder, reads
 * the content flags and has the engine write the archive, write the contact file and upload both,
 * in that order. The first of these steps to fail ends the job with its code. The package path is
 * handed back through a reference, and LogResult tells by whether it is empty how far the job
 * came.
 */
#include "tools/support/SupportPackage.h"

#include <array>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Lock.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/KnownFolders.h"
#include "suite/log/LogModule.h"
#include "tools/support/PackageNames.h"
#include "tools/support/SupportServer.h"

namespace support {
namespace {

constexpr DWORD kBadArgument = 160;
constexpr DWORD kNoFolder = 3;
// Kept also when the UI log holds only the important lines: nobody else hears of a silent command's outcome.
constexpr DWORD kResultLevel = 3;
constexpr DWORD kTextSize = 260;

constexpr const char16_t* kDefaultUploadPassword = u"zmsuppft";
constexpr const char16_t* kUploadUser = u"anonymous";
constexpr const char16_t* kPackageFolderName = u"\\ZemroSupport";

struct PackageFiles {
  std::u16string package;
  std::u16string contact;
};

// One package at a time: they share the package folder and its file names.
crt::Mutex& JobLock() {
  // Created on first use, which C++ does once even when several threads arrive together.
  static crt::Mutex lock;
  return lock;
}

std::optional<std::u16string> LocalAppDataFolder() {
  std::array<WCHAR, MAX_PATH> folder{};
  if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder.data()) != S_OK) {
    return std::nullopt;
  }
  return std::u16string(folder.data());
}

DWORD MakePackageFolder(const std::u16string& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) {
    return ERROR_SUCCESS;
  }
  // Read at once, before another call can replace it. The folder stays from earlier packages, so
  // finding it there is a success.
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS ? ERROR_SUCCESS : error;
}

std::u16string ReadText(IZemroCore& core, const char16_t* url) {
  std::array<WCHAR, kTextSize> text{};
  // A setting that cannot be read gives an empty text, the same as a setting that is empty.
  return core.GetPropertyString(url, text.data(), kTextSize) == 0 ? std::u16string(text.data()) : std::u16string();
}

PackageFiles NamePackageFiles(const std::u16string& folder) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  // Both names grow from one stem, so the archive and the contact file differ only in their
  // extension.
  const std::u16string stem = folder + PackageStem(now, PackageNumber(InstallationGuid()));
  return {stem + u".zip", stem + u".info"};
}

// The package is ended whatever its writing gave, so the engine is ready for the next one.
DWORD WritePackage(IZemroCore& core, const std::u16string& package, DWORD flags) {
  int32_t protect = 0;
  core.GetPropertyInt(settings_keys::kSupportUsePassword, &protect);
  // A package that did not begin is not ended, since the engine has none open for this job.
  if (const DWORD begun = core.BeginSupportPackage(); begun != ERROR_SUCCESS) {
    return begun;
  }
  const DWORD written = core.WriteSupportPackage(package.c_str(), flags, static_cast<DWORD>(protect));
  const DWORD ended = core.EndSupportPackage();
  // The writing error outranks the ending one: 29 from the write and 0 from the end answer 29.
  return written != ERROR_SUCCESS ? written : ended;
}

DWORD WriteContact(IZemroCore& core, const std::u16string& contact, const SupportParameters& arguments) {
  std::u16string email = ArgumentOr(arguments, u"email", u"");
  // An empty argument counts as a missing one here, so the account's address takes its place.
  if (email.empty()) {
    email = ReadText(core, settings_keys::kAccountEmail);
  }
  const std::u16string comment = ArgumentOr(arguments, u"comment", u"");
  return core.AddSupportPackageContact(contact.c_str(), email.c_str(), comment.c_str());
}

// The pass phrase is a secret: every copy of it is cleared before its memory goes back.
DWORD Upload(IZemroCore& core, const PackageFiles& files, const SupportDestination& destination) {
  std::array<WCHAR, kTextSize> password{};
  // A setting that cannot be read and one that is empty both lead to the built-in pass phrase.
  if (core.GetPropertyString(settings_keys::kSupportUploadPassword, password.data(), kTextSize) != 0 ||
      password[0] == u'\0') {
    std::u16string_view(kDefaultUploadPassword).copy(password.data(), kTextSize - 1);
  }
  const std::list<std::u16string> uploads{files.package, files.contact};
  const DWORD status = core.UploadSupportPackage(uploads, destination.server.c_str(), destination.folder.c_str(),
                                                 kUploadUser, password.data());
  // A plain memset of a local at the end of its life may be optimised away, which explicit_bzero
  // rules out. It runs whatever the upload answered.
  explicit_bzero(password.data(), sizeof password);
  return status;
}

DWORD MakeAndUpload(IZemroCore* core, const SupportParameters& arguments, std::u16string& package) {
  // Comes before the folder and the engine are touched, so a refused request makes no folder and
  // no engine call, and is refused even when there is no engine.
  const std::optional<SupportDestination> destination = RequestDestination(arguments);
  if (!destination) {
    return kBadArgument;
  }
  const std::optional<std::u16string> localAppData = LocalAppDataFolder();
  if (!localAppData) {
    return kNoFolder;
  }
  if (core == nullptr) {
    return ERROR_SUCCESS;
  }
  const DWORD flags = ReadContentFlags(*core);
  const std::u16string folder = *localAppData + kPackageFolderName;
  if (const DWORD made = MakePackageFolder(folder); made != ERROR_SUCCESS) {
    return made;
  }
  // Once the caller's path is set from these names, a later failure is logged with the package it
  // concerns.
  const PackageFiles files = NamePackageFiles(folder);
  package = files.package;
  if (const DWORD written = WritePackage(*core, files.package, flags); written != ERROR_SUCCESS) {
    return written;
  }
  // Recorded after the package is written and ended but before the contact file and the upload, so
  // a package whose upload fails is still known as the latest one.
  core->SetPropertyString(settings_keys::kSupportLatestPackage, files.package.c_str());
  if (const DWORD contact = WriteContact(*core, files.contact, arguments); contact != ERROR_SUCCESS) {
    return contact;
  }
  return Upload(*core, files, *destination);
}

void LogResult(DWORD status, const std::u16string& package) {
  // Tested first, because a refused destination leaves the path empty too. After it, an empty path
  // with status 0 means that there was no engine.
  if (status == kBadArgument) {
    logDebugA(kResultLevel, "Support package not made: the server or its folder is not allowed (160)");
  } else if (package.empty()) {
    logDebugA(kResultLevel, "Support package not made: %s (%u)", status == ERROR_SUCCESS ? "no engine" : "error",
              status);
  } else if (status == ERROR_SUCCESS) {
    logDebugA(kResultLevel, "Support package %S written and uploaded", package);
  } else {
    logDebugA(kResultLevel, "Support package %S not written or not uploaded: error %u", package, status);
  }
}

}  // namespace

DWORD CreateSupportPackage(IZemroCore* core, const SupportParameters& arguments) {
  // Held until the result is logged, so the log lines follow the order in which the jobs ran.
  crt::MutexLock guard(JobLock());
  std::u16string package;
  const DWORD status = MakeAndUpload(core, arguments, package);
  LogResult(status, package);
  return status;
}

}  // namespace support
