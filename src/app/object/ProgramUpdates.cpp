/*
 * Carries out the program update, the language installation, installers fetched from an address
 * and the cloud-storage offer. UpdateProgramOrShowInterstitial falls back to UpdateProgram when no
 * interstitial is shown. Silent installs and the cloud-storage offer are posted as worker tasks,
 * while the language request and the install dialog run on the calling thread.
 */
#include "app/object/ProgramUpdates.h"

#include <array>
#include <charconv>
#include <optional>

#include "app/base/runtime/DownloadAndRunInstaller.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/SettingsWindow.h"
#include "app/object/UpdateInterstitialOutcome.h"
#include "app/object/Zm5_MainWnd.h"
#include "engine/LanguageGroups.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ParamMap.h"
#include "pages/services/UpdateStatusQuery.h"
#include "settings/install/ZmDlg_InstallProduct.h"
#include "suite/util/CZemroUtil.h"

namespace {

constexpr DWORD kProgramIdSize = 256;
constexpr int32_t kNoInterstitial = -1;
constexpr const char16_t* kUpdateSettingsPage = u"settings_update";

// A language id is a positive 16-bit number written in decimal and nothing else.
std::optional<WORD> LanguageId(const std::u16string& argument) {
  std::string digits;
  for (const char16_t unit : argument) {
    if (unit < u'0' || unit > u'9') {
      return std::nullopt;
    }
    digits.push_back(static_cast<char>(unit));
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // 1033 is accepted; an empty text, 0 and 65536 are not. A run of digits too long for `unsigned`
  // is caught by the from_chars error, and the range is checked before the value is narrowed to
  // WORD.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<WORD>(value);
}

}  // namespace

void ProgramUpdates::UpdateProgram() {
  if (mainWindow_ != nullptr) {
    mainWindow_->ShowAndActivate();
  }
  IZemroCore* core = context_.Core();
  // RefreshKind stands first so that the status is refreshed even without an engine. When it
  // answers kProgram no update is started here, and only the settings page opens.
  if (status_.RefreshKind(core, context_.Log()) != UpdateStatusQuery::kProgram && core != nullptr) {
    std::array<WCHAR, kProgramIdSize> id{};
    DWORD length = kProgramIdSize;
    if (core->GetProgramUpdateId(id.data(), &length) == 0) {
      core->StartUpdate(id.data(), 0);
    }
  }
  app::OpenSettingsPage(framework_, kUpdateSettingsPage);
}

void ProgramUpdates::UpdateProgramOrShowInterstitial() {
  IZemroCore* core = context_.Core();
  // Without an engine nothing happens at all, whereas UpdateProgram would still open the settings
  // page.
  if (core == nullptr) {
    return;
  }
  const int32_t offer = core->GetProgramUpdateOfferId();
  if (offer == kNoInterstitial || !interstitial_.Show(popups_, offer)) {
    UpdateProgram();
  }
}

void ProgramUpdates::InstallLanguage(const std::u16string& argument, HWND window) {
  const std::optional<WORD> language = LanguageId(argument);
  IZemroCore* core = context_.Core();
  if (!language || core == nullptr) {
    return;
  }
  DWORD exitCode = 0;
  // The setting and the loaded language change only after a request that succeeded with exit code
  // 0, so a refused or failed installation leaves the interface language as it was.
  if (!kdw::veredi::RequestLanguageInstall(*language, window, exitCode) || exitCode != 0) {
    return;
  }
  core->SetPropertyInt(settings_keys::kUiLanguage, *language);
  languages_.Load(*language);
}

void ProgramUpdates::InstallFromUrl(const ParamMap& parameters, bool fromRemoteContent) {
  const std::u16string url = parameters.Get(u"url");
  if (url.empty()) {
    return;
  }
  const std::u16string digest = parameters.Get(u"hash");
  IZemroCore* core = context_.Core();
  CZemroUtil& util = context_.Util();
  // silent=1 counts only outside remote content; from there the same parameters lead to the
  // dialog. A silent request also ends in the dialog when there is no engine to run it.
  const bool silent = parameters.Has(u"silent") && parameters.GetInt(u"silent") == 1 && !fromRemoteContent;
  if (silent && core != nullptr) {
    // The task may run after this function has returned, so the address and digest are copied into
    // it. The engine and util are only pointed at and must outlive the task.
    PostWorkerTask(context_.Tasks(), [core, &util, url, digest] { DownloadAndRunInstaller(*core, util, url, digest); });
    return;
  }
  ZmDlg_InstallProduct dialog(url, digest, InstallServices{core, &util});
  // Asking is the default: a missing `ask` and ask=1 both set it, while ask=0 clears it.
  dialog.askFirst = !parameters.Has(u"ask") || parameters.GetInt(u"ask") == 1;
  dialog.DoModalPage(kInstallProductPage);
}

void ProgramUpdates::InstallDropbox() {
  if (IZemroCore* core = context_.Core()) {
    PostWorkerTask(context_.Tasks(), [core] { core->UpdateDropboxOffer(1); });
  }
}
