/*
 * Puts together the offer tool's command lines for the check, the download and the installation,
 * and leaves running them to the base class's RunCheck and RunInstall. Progress comes from shared
 * memory instead, and Launch starts the installed client directly from the folder found in the
 * registry.
 */
#include "tools/offering/Dropbox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/PathHelpers.h"
#include "tools/offering/RegistryLookup.h"
#include "win32/FileMapping.h"
#include "win32/UniqueHandle.h"

namespace kdw::offering {
namespace {

constexpr DWORD kWholePercent = 100;

}  // namespace

bool Dropbox::Check(DWORD* exitCode, const Runner& run) {
  return RunCheck(u"-checkDropbox -fromCompleteDialog", exitCode, run);
}

bool Dropbox::Download(DWORD* exitCode, const Runner& run) {
  return RunInstall(u"-downloadDropbox" + BrandArguments(), exitCode, run);
}

bool Dropbox::InstallDownloaded(DWORD* exitCode, const Runner& run) {
  return RunInstall(u"-installDropbox" + BrandArguments(), exitCode, run);
}

// On false, because the mapping does not exist or cannot be viewed, percent keeps its old value.
bool Dropbox::GetProgress(DWORD& percent) const {
  const win32::UniqueHandle mapping(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kOfferToolProgressMapping));
  if (!mapping) {
    return false;
  }
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(uint32_t));
  if (view == nullptr) {
    return false;
  }
  uint32_t value = 0;
  // Copied out before the view is unmapped, as the pointer is invalid afterwards.
  std::memcpy(&value, view, sizeof value);
  UnmapViewOfFile(view);
  // Caps the value: 250 is reported as 100.
  percent = std::min<DWORD>(value, kWholePercent);
  return true;
}

bool Dropbox::Launch(const std::u16string& arguments, const Runner& run) const {
  const std::optional<std::u16string> folder = ReadFirstString({{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
                                                                {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
                                                                {HKEY_CURRENT_USER, KEY_WOW64_32KEY},
                                                                {HKEY_CURRENT_USER, KEY_WOW64_64KEY}},
                                                               u"Software\\Dropbox", u"InstallPath");
  // The order matters: the folder is dereferenced only when found, and the runner is called only
  // when set.
  return folder && run && run(PathCombine(*folder, u"Dropbox.exe"), arguments, nullptr);
}

}  // namespace kdw::offering
