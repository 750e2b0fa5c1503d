#include "app/object/ToasterRequests.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/texts/Base64Text.h"
#include "crt/Format.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/MessageQueue.h"

namespace {

constexpr int32_t kDefaultRemoteToasterType = 21;
constexpr UINT kOfflineToasterTitle = 490;
constexpr char16_t kOfflineToasterTemplate[] = u"toastercustommessage";
constexpr int32_t kPlainMessageType = 0;
constexpr int32_t kTypeLifeTime = -1;
constexpr std::u16string_view kEscapedPadding = u"%3D";

// Pages write the padding as the address escape it becomes in a URL.
std::u16string UnescapePadding(std::u16string text) {
  for (size_t found = text.find(kEscapedPadding); found != std::u16string::npos;
       found = text.find(kEscapedPadding, found + 1)) {
    text.replace(found, kEscapedPadding.size(), u"=");
  }
  return text;
}

// Each byte is one character of that code, as the pages encode their Latin-1 texts.
std::u16string DecodeMessage(const std::u16string& parameter) {
  const std::vector<uint8_t> bytes = Base64DecodeWString(UnescapePadding(parameter));
  return std::u16string(bytes.begin(), bytes.end());
}

}  // namespace

void ToasterRequests::ShowRemoteToaster(ZmHtm_Command& command) {
  const HWND tray = tray_.GetSafeHwnd();
  if (tray == nullptr) {
    return;
  }
  const ParamMap& parameters = command.Params();
  const int32_t type = parameters.Has(u"type") ? parameters.GetInt(u"type") : kDefaultRemoteToasterType;
  const LRESULT answer = SendMessageW(tray, WM_ZM_SHOW_REMOTE_TOASTER,
                                      static_cast<WPARAM>(static_cast<uint32_t>(parameters.GetInt(u"element"))), type);
  // The home platform's result is 32 bits wide, written unsigned.
  command.Results().Set(u"return", crt::FormatW(u"%u", static_cast<uint32_t>(answer)));
}

void ToasterRequests::ShowOfflineToaster(ZmHtm_Command& command) {
  const HWND tray = tray_.GetSafeHwnd();
  if (tray == nullptr) {
    return;
  }
  const std::u16string title = htmlui::LanguageString(kOfflineToasterTitle);
  std::u16string bodyTemplate;
  services_.CallOptionalHandler2(kOfflineToasterTemplate, bodyTemplate);
  const std::u16string body = FormatCheckedW(bodyTemplate, HtmlEscape(DecodeMessage(command.Params().Get(u"message"))));
  ZmPopupMessageParams request(body.c_str(), title.c_str(), kPlainMessageType, 0, CString(), kTypeLifeTime,
                               u"IDR_HTM_TASKBAR_POPUP", nullptr, 0, nullptr, nullptr);
  SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
}

ZmHostCommandTable<ToasterRequests> ToasterRequestCommands() {
  static constexpr ZmHostCommand<ToasterRequests> kCommands[] = {
      {u"show_remote_toaster",
       [](ToasterRequests& toasters, ZmHtm_Command& command) { toasters.ShowRemoteToaster(command); }},
      {u"show_offline_toaster",
       [](ToasterRequests& toasters, ZmHtm_Command& command) { toasters.ShowOfflineToaster(command); }},
  };
  return kCommands;
}
