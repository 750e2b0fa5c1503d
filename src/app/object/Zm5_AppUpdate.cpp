// The application's updates and installations: the program update with the remote-content page the engine may
// want before it, the UI language's installation, installers from an address and the Dropbox offer.

#include <array>
#include <charconv>

#include "app/base/runtime/DownloadAndRunInstaller.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/UpdateInterstitialOutcome.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "engine/LanguageGroups.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/core/ZmPopupManager.h"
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
    // Signs, spaces and letters end the parse here, so the narrowing to char below only meets the
    // digits 0 to 9.
    if (unit < u'0' || unit > u'9') {
      return std::nullopt;
    }
    digits.push_back(static_cast<char>(unit));
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The text must be used up and the value lie in 1 to 65535: "1033" gives 1033, while an empty
  // text, "0" and "65536" are refused. A number too large for unsigned is caught by the error
  // code.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<WORD>(value);
}

// A page the remote-content service sent never installs without the user seeing it.
bool FromRemoteContent(const ZmHtm_Command& command) {
  const htmlayout::dom::element source(command.SourceElement());
  // A command without a valid source element counts as not remote.
  return source.is_valid() && source.find_nearest_parent(u"frame.ipm_frame, #remote_content").is_valid();
}

}  // namespace

void Zm5_App::UpdateProgram() {
  if (mainWindow_ != nullptr) {
    mainWindow_->ShowAndActivate();
  }
  IZemroCore* core = Core();
  // The status is refreshed even when there is no engine, as that test comes second. When the
  // answer is kProgram, no update is started here.
  if (updateStatus_->RefreshKind(core, Log()) != UpdateStatusQuery::kProgram && core != nullptr) {
    std::array<WCHAR, kProgramIdSize> id{};
    DWORD length = kProgramIdSize;
    if (core->GetProgramUpdateId(id.data(), &length) == 0) {
      core->StartUpdate(id.data(), 0);
    }
  }
  // Reached on every path, so the page opens even without an engine or an update id.
  OpenSettingsPage(kUpdateSettingsPage);
}

void Zm5_App::UpdateProgramOrShowInterstitial() {
  IZemroCore* core = Core();
  if (core == nullptr) {
    return;
  }
  const int32_t offer = core->GetProgramUpdateOfferId();
  // With -1 the update starts at once and Show is not called. With any other id, a page that was
  // shown ends the matter here, and one that could not be shown falls back to the update.
  if (offer == kNoInterstitial || !updateInterstitial_->Show(*popupManager_, offer)) {
    UpdateProgram();
  }
}

void Zm5_App::InstallLanguage(const std::u16string& argument, HWND window) {
  const std::optional<WORD> language = LanguageId(argument);
  IZemroCore* core = Core();
  if (!language || core == nullptr) {
    return;
  }
  DWORD exitCode = 0;
  // The installer must have run and ended with 0; otherwise neither the stored language nor the
  // loaded one changes.
  if (!kdw::veredi::RequestLanguageInstall(*language, window, exitCode) || exitCode != 0) {
    return;
  }
  core->SetPropertyInt(settings_keys::kUiLanguage, *language);
  languages_->Load(*language);
}

void Zm5_App::InstallLanguageCommand(ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  // The language id is at index 2, so a command with fewer than three tokens does nothing.
  if (tokens.size() > 2) {
    InstallLanguage(tokens[2], command.Window());
  }
}

void Zm5_App::InstallFromUrlCommand(ZmHtm_Command& command) {
  InstallFromUrl(command.Params(), FromRemoteContent(command));
}

void Zm5_App::InstallFromUrl(const ParamMap& parameters, bool fromRemoteContent) {
  const std::u16string url = parameters.Get(u"url");
  if (url.empty()) {
    return;
  }
  const std::u16string digest = parameters.Get(u"hash");
  IZemroCore* core = Core();
  // A silent installation needs silent=1 and a source other than remote content. If either is
  // missing, or there is no engine, the dialog below is used instead.
  const bool silent = parameters.Has(u"silent") && parameters.GetInt(u"silent") == 1 && !fromRemoteContent;
  if (silent && core != nullptr) {
    CZemroUtil* util = util_.get();
    // The task outlives this call, so the texts are captured by copy. The engine and util are
    // captured as bare pointers and must stay alive until the task has ended.
    PostWorkerTask(*taskPool_, [core, util, url, digest] { DownloadAndRunInstaller(*core, *util, url, digest); });
    return;
  }
  ZmDlg_InstallProduct dialog(url, digest, InstallServices{core, util_.get()});
  // The question is left out only when ask is given and is not 1: a missing ask and ask=1 both
  // ask, ask=0 does not.
  dialog.askFirst = !parameters.Has(u"ask") || parameters.GetInt(u"ask") == 1;
  dialog.DoModalPage(kInstallProductPage);
}

void Zm5_App::InstallDropbox() {
  if (IZemroCore* core = Core()) {
    // Runs on a worker so the caller does not wait for the engine; here too the engine must
    // outlive the task.
    PostWorkerTask(*taskPool_, [core] { core->UpdateDropboxOffer(1); });
  }
}
