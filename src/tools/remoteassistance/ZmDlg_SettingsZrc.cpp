/*
 * Shows on the settings page whether an account is connected, and refuses to switch remote control
 * on without one. OnDocumentComplete fills the page when it has loaded, and OnOK asks
 * IsAccountConnected again instead of relying on what the page shows. Both go through the frame
 * host, and a null host counts as no account.
 */
#include "tools/remoteassistance/ZmDlg_SettingsZrc.h"

#include <array>
#include <string>

#include "app/base/conditions/UiConditionFunctions.h"
#include "app/base/conditions/UiConditions.h"
#include "app/frame/FrameHost.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kAccountCondition[] = u"is_account_connection_on()";
constexpr DWORD kAccountEmailSize = 260;
constexpr UINT kNoAccountText = 7620;
constexpr UINT kConnectAccountText = 8131;

void SetVisibility(const element& item, const char16_t* visibility) {
  if (item.is_valid()) {
    // The copy refers to the same page element; the setter is called on it because `item` is
    // const.
    element(item).set_style_attribute("visibility", visibility);
  }
}

}  // namespace

ZmDlg_SettingsZrc::ZmDlg_SettingsZrc(FrameHost* host, RemoteAssistanceHost& messages)
    : ZmDlg_Settings(host, nullptr, nullptr, nullptr, nullptr), messages_(messages) {}

bool ZmDlg_SettingsZrc::IsAccountConnected() {
  FrameHost* host = Host();
  return host != nullptr && AnswerUiConditionFunction(kAccountCondition, nullptr, host->UiConditions());
}

LRESULT ZmDlg_SettingsZrc::OnDocumentComplete(UINT uid) {
  const bool connected = IsAccountConnected();
  SetVisibility(GetElementW(u"account_off"), connected ? u"collapse" : u"visible");
  SetVisibility(GetElementW(u"account_on"), connected ? u"visible" : u"collapse");
  element email = GetElementW(u"account_email");
  IZemroCore* core = Host() != nullptr ? Host()->Context().Core() : nullptr;
  if (email.is_valid() && core != nullptr) {
    std::array<char16_t, kAccountEmailSize> address{};
    // A non-zero result counts as failure: the buffer is cut to an empty string, so nothing partly
    // written reaches the page.
    if (core->GetPropertyString(settings_keys::kAccountEmail, address.data(), kAccountEmailSize) != 0) {
      address[0] = u'\0';
    }
    email.set_value(json::value(std::u16string(address.data())));
  }
  GetRootElement().update();
  ::UpdateWindow(GetHwnd());
  return ZmDlg_Settings::OnDocumentComplete(uid);
}

void ZmDlg_SettingsZrc::OnOK() {
  const element enable = GetElementW(u"enable_zrc");
  // Only a checked box needs the account, so remote control can be switched off without one.
  if (enable.is_valid() && enable.get_state(STATE_CHECKED) && !IsAccountConnected()) {
    const std::u16string text =
        htmlui::LanguageString(kNoAccountText) + u"\n" + htmlui::LanguageString(kConnectAccountText);
    messages_.ShowMessage(text, MB_OK, m_hWnd);
    return;
  }
  // This names ZmHtm_Frame, so an OnOK in ZmDlg_Settings would be passed over.
  ZmHtm_Frame::OnOK();
}
