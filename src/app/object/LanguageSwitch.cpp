#include "app/object/LanguageSwitch.h"

#include "app/object/HtmlSetupState.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Recorders.h"

namespace {

bool IsRightToLeftLanguage(DWORD language) {
  return language == 0x401 || language == 0x40D || language == 0x420 || language == 0x429;
}

}  // namespace

std::u16string LanguageModulePath(DWORD language) { return crt::FormatW(u"%d\\UILangRes.dll", language); }

bool LanguageSwitch::Load(int language) {
  const bool wasRightToLeft = IsRightToLeftLanguage(htmlui::UiLanguageId());
  const std::u16string path = LanguageModulePath(static_cast<DWORD>(language));
  if (htmlui::ResourceModules().language.Reload(path.c_str()) != 0) {
    ZmHtmMessageBox((u"Failed to load language dll\nlanguage path: " + path).c_str(), MB_OK, 0, false, nullptr);
    return false;
  }
  htmlui::SetUiLanguageId(static_cast<DWORD>(language));
  context_.Core()->NotifyLanguageLoaded();
  UpdateHelpFilePath();
  if (html_.pool != nullptr) {
    html_.pool->LocalizePool();
  }
  if (wasRightToLeft != IsRightToLeftLanguage(static_cast<DWORD>(language))) {
    app_.InitMasterCss();
  }
  context_.BroadcastNotification(AppEvent::kLanguageChanged, 0);
  return true;
}

void LanguageSwitch::UpdateHelpFilePath() {
  char16_t folder[MAX_PATH] = {};
  if (context_.Util().GetLanguagePath(folder)) {
    app_.helpFilePath = crt::FormatW(u"%s\\zemro5_%d.chm", folder, htmlui::UiLanguageId());
  }
}
