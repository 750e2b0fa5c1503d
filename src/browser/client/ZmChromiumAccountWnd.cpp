/*
 * Adds the installation's identification to requests bound for an account host, once the base
 * client has let them pass. The address is read after the base call, so a change the base makes to
 * it counts. The values come from the engine's settings, the product environment and the window's
 * host. The header map is copied out of the request, edited and set back as a whole, because an
 * edit to the copy alone would not reach the request.
 */
#include "browser/client/ZmChromiumAccountWnd.h"

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "browser/client/AccountWindowHost.h"
#include "browser/client/IsAccountHostAddress.h"
#include "crt/Format.h"
#include "engine/ProductEnvironment.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"

namespace {

constexpr DWORD kAccountSettingCapacity = 4000;

// The text up to its terminator; empty when the engine is missing or the read fails.
std::u16string ReadAccountSetting(IZemroCore* core, const char16_t* url) {
  std::array<char16_t, kAccountSettingCapacity> text{};
  if (core == nullptr || core->GetPropertyString(url, text.data(), kAccountSettingCapacity) != 0) {
    return {};
  }
  // Ends the text even when the engine filled the whole buffer, so the conversion below cannot run
  // past it; the longest value is therefore 3999 characters.
  text.back() = u'\0';
  return text.data();
}

// HTTP header names do not depend on case. Folding just A to Z by hand keeps the result
// independent of the process's locale.
bool IsHeaderNamed(const CefString& name, std::string_view wanted) {
  const std::string text = name.ToString();
  if (text.size() != wanted.size()) {
    return false;
  }
  for (size_t index = 0; index < text.size(); ++index) {
    const auto lower = [](char character) {
      return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    };
    if (lower(text[index]) != lower(wanted[index])) {
      return false;
    }
  }
  return true;
}

// A page cannot send values of its own under these names: the installation's replace them.
void SetHeaders(CefHeaderMap& headers, std::initializer_list<std::pair<std::string_view, std::u16string>> values) {
  for (const auto& [name, value] : values) {
    // The map can hold one name several times and in several spellings, so "x-zmx-guid" and
    // "X-ZMX-GUID" both go before the one new entry is added.
    std::erase_if(headers, [name = name](const auto& header) { return IsHeaderNamed(header.first, name); });
    headers.emplace(CefString(std::string(name)), CefString(value));
  }
}

}  // namespace

ZmChromiumAccountWnd::ZmChromiumAccountWnd(const CefWindowCreateParams& params, AccountWindowHost& host)
    : CefWindow(params), host_(host) {}

bool ZmChromiumAccountWnd::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                CefRefPtr<CefRequest> request) {
  if (CefWindow::OnBeforeResourceLoad(browser, frame, request)) {
    return true;
  }
  if (IsAccountHostAddress(request->GetURL().ToString16())) {
    AddIdentificationHeaders(request);
  }
  return false;
}

// The request's other headers stay: the portal's own requests need theirs (a form's content type among them).
void ZmChromiumAccountWnd::AddIdentificationHeaders(const CefRefPtr<CefRequest>& request) const {
  IZemroCore* core = host_.Context().Core();
  ProductEnvironment environment;
  environment.Load();
  CefHeaderMap headers;
  request->GetHeaderMap(headers);
  // A missing engine still yields both account headers, with empty values, so a page's own values
  // are removed in that case too.
  SetHeaders(headers, {{kAccountUidHeader, ReadAccountSetting(core, settings_keys::kAccountUid)},
                       {kAccountUserIdHeader, ReadAccountSetting(core, settings_keys::kAccountUserId)},
                       {kInstallationGuidHeader, environment.installationGuid},
                       {kMidexHeader, environment.midex},
                       {kEditionHeader, crt::FormatW(u"%d", host_.EditionType())}});
  // Until this call the request still carries its old headers.
  request->SetHeaderMap(headers);
}
