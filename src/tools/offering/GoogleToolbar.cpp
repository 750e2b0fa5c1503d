/*
 * Runs the toolbar's check and installation through the offer tool, and reads progress from Google
 * Update's registry key. Launch starts Internet Explorer, not a program of the toolbar's own.
 */
#include "tools/offering/GoogleToolbar.h"

#include <optional>

#include "tools/offering/RegistryLookup.h"

namespace kdw::offering {

bool GoogleToolbar::Check(DWORD* exitCode, const Runner& run) {
  return RunCheck(u"-checkGToolbar -fromCompleteDialog", exitCode, run);
}

bool GoogleToolbar::Install(DWORD* exitCode, const Runner& run) {
  return RunInstall(u"-installGToolbar" + BrandArguments(), exitCode, run);
}

bool GoogleToolbar::GetProgress(DWORD& percent) const {
  // A flag of 0 means the registry view native to the process; the 64-bit view is named
  // explicitly.
  const std::optional<DWORD> progress = GoogleUpdateProgress({0, KEY_WOW64_64KEY},
                                                             u"Software\\Google\\Update\\ClientState\\"
                                                             u"{F69EABDD-A4BB-4555-BE7E-1EA5F59BBA24}");
  if (progress) {
    percent = *progress;
  }
  return progress.has_value();
}

bool GoogleToolbar::Launch(const std::u16string& arguments, const Runner& run) const {
  // An App Paths key holds the program's full path in its default value, hence the null value
  // name.
  const std::optional<std::u16string> browser =
      ReadFirstString({{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}, {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}},
                      u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", nullptr);
  return browser && run && run(*browser, arguments, nullptr);
}

}  // namespace kdw::offering
