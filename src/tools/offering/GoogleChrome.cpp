/*
 * Composes the offer tool's command lines for the browser and passes them to the base class to
 * run. The registry key in kClientState serves three purposes: the brand of the installed browser,
 * Google Update's progress and the command that launches the browser. Only SetReactivation changes
 * the brand codes itself; the check and the installation use those already held.
 */
#include "tools/offering/GoogleChrome.h"

#include <optional>

#include "tools/offering/BrandCodes.h"
#include "tools/offering/RegistryLookup.h"

namespace kdw::offering {
namespace {

constexpr const char16_t* kClientState =
    u"Software\\Google\\Update\\ClientState\\{8A69D345-D564-463C-AFF1-A69D9E530F96}";
// What the reactivation tells the tool: a browser of the suite's own distribution, or any other.
constexpr const char16_t* kSuiteBrowserBrand = u"ZMCA";
constexpr const char16_t* kOtherBrowserBrand = u"ZMCB";

// A browser installed under "ZMDA", for instance, gives ZMCA. A brand outside the suite's list
// gives ZMCB, and so does a missing one.
std::u16string InstalledBrowserBrand() {
  const std::optional<std::u16string> brand = ReadFirstString(
      {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}, {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}}, kClientState, u"brand");
  return brand && IsSuiteBrandCode(*brand) ? kSuiteBrowserBrand : kOtherBrowserBrand;
}

}  // namespace

bool GoogleChrome::Check(DWORD* exitCode, const Runner& run) {
  return RunCheck(u"-checkChrome -fromCompleteDialog", exitCode, run);
}

bool GoogleChrome::CheckReactivation(DWORD* exitCode, const Runner& run) {
  return RunCheck(u"-checkChromeReactivation -fromCompleteDialog -bc=" + CurrentBrandCode(), exitCode, run);
}

bool GoogleChrome::Install(DWORD* exitCode, const Runner& run) {
  std::u16string arguments = u"-installChrome" + BrandArguments();
  // Only this one offer result adds the switch; with any other the default browser is not
  // mentioned to the tool.
  if (OfferResult() == kMakeDefaultBrowser) {
    arguments += u" -default";
  }
  return RunInstall(arguments, exitCode, run);
}

bool GoogleChrome::SetReactivation(DWORD* exitCode, const Runner& run) {
  const std::u16string brand = InstalledBrowserBrand();
  // Done before the tool runs, so the codes stay changed even if the run fails.
  SetBrandCodes(brand, brand);
  // Neither the check's nor the installation's fields: the exit code goes to the caller only.
  bool ran = false;
  // Stand in for the recorded fields that RunRecorded fills, and are dropped on return.
  int result = 0;
  return RunRecorded(u"-setReactivation -fromCompleteDialog -bc=" + brand, exitCode, run, ran, result);
}

bool GoogleChrome::GetProgress(DWORD& percent) const {
  const std::optional<DWORD> progress = GoogleUpdateProgress({KEY_WOW64_32KEY, KEY_WOW64_64KEY}, kClientState);
  // Without a progress value percent is left as it was, so callers must look at the return value
  // first.
  if (progress) {
    percent = *progress;
  }
  return progress.has_value();
}

bool GoogleChrome::Launch(const std::u16string& arguments, const Runner& run) const {
  const std::optional<std::u16string> commandLine = ReadFirstString({{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
                                                                     {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
                                                                     {HKEY_CURRENT_USER, KEY_WOW64_32KEY},
                                                                     {HKEY_CURRENT_USER, KEY_WOW64_64KEY}},
                                                                    kClientState, u"LastInstallerSuccessLaunchCmdLine");
  // The registry value is already a command line, so no file name is joined to it. A missing value
  // or an empty runner gives false.
  return commandLine && run && run(*commandLine, arguments, nullptr);
}

}  // namespace kdw::offering
