/*
 * Carries out the page commands that open web addresses or start a product installation. A
 * command's argument, or its source element, is turned into an address, either taken as written or
 * built from a remote-content element number, and most paths then end in OpenInUsersBrowser.
 * OpenUrlViaShell goes to the shell instead, and the installation commands only pass their
 * parameters to the callback given at construction. The command table at the end binds the command
 * words to these methods.
 */
#include "app/object/WebPages.h"

// Every address, whoever names it (a page, the remote-content service, a setting), is checked before the shell or
// the engine's browser launcher sees it: the shell would as readily start a program or open a file.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/conditions/UiConditions.h"
#include "app/object/AppUiConditions.h"
#include "app/object/BrowserAddresses.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/Shell.h"
#include "suite/log/LogModule.h"
#include "tools/UrlEncode.h"
#include "utilities/WebAddress.h"
#include "win32/WindowStyles.h"

namespace {

constexpr DWORD kOpenInPreferredBrowser = 1;
constexpr int32_t kPrivacyPolicyElement = 11;
constexpr int32_t kBrowserOfferElement = 30;
constexpr std::u16string_view kTwitterArgument = u"infection";
constexpr const char16_t* kTwitterShareAddress =
    u"https://twitter.com/intent/tweet?text=My%20computer%20has%20just%20been%20saved%20from%20an%20infection%20by%"
    u"20Zemro%21%20https%3A%2F%2Fwww.zemro.com%2F";

// The command's first argument, the token after its word; null without one.
const std::u16string* FirstArgument(const ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  return tokens.size() > 2 ? &tokens[2] : nullptr;
}

// Tests the form only, so a number too long for ElementNumber still passes; empty text is not a
// number.
bool IsDecimalNumber(std::u16string_view text) {
  return !text.empty() && text.find_first_not_of(u"0123456789") == std::u16string_view::npos;
}

// Returns 0 for text that holds no usable number. "187" goes through 1, 18 and 187. The limit
// (INT32_MAX - 9) / 10 is 214748363, so another digit is taken only while number * 10 + 9 still
// fits; the largest result is 2147483639.
int32_t ElementNumber(std::u16string_view text) {
  int32_t number = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9' || number > (INT32_MAX - 9) / 10) {
      return 0;
    }
    number = number * 10 + (c - u'0');
  }
  return number;
}

std::u16string IpmRequestUrl(int32_t element) {
  std::u16string url;
  BuildIpmRequestUrl(url, element);
  return url;
}

// Every field of the page that names a query key and holds a value adds "key=value&"; the value is
// percent-encoded, so a field's text cannot add keys of its own or end the query.
void AppendQueryFields(std::u16string& address, const htmlayout::dom::element& source) {
  // The fields are looked for in the whole page body, not just around the source element.
  const htmlayout::dom::element body = source.find_nearest_parent(u"body");
  if (!body.is_valid()) {
    return;
  }
  bool appended = false;
  for (const htmlayout::dom::element& field : body.find_all(u"*[url_param]")) {
    const std::u16string value = htmlui::ValueText(field.get_value().raw());
    if (value.empty()) {
      continue;
    }
    const char16_t* key = field.get_attribute("url_param");
    // Fields a and b with the values 1 and 2 append "a=1&b=2&", and the last "&" is removed below.
    // No "?" is added here, so the element's address has to bring it.
    address += std::u16string(key != nullptr ? key : u"") + u"=" + UrlEncode(value, true) + u"&";
    appended = true;
  }
  // Without this test an address to which no field was added would lose its own last character.
  if (appended) {
    address.pop_back();
  }
}

}  // namespace

void WebPages::OpenUrlViaShell(const std::u16string& url) {
  if (const std::optional<std::u16string> address = OpenableAddress(url)) {
    services_.OpenUrl(address->c_str());
  }
}

void WebPages::OpenUrlCommand(ZmHtm_Command& command) {
  std::u16string address;
  bool preferEngineBrowser = false;
  if (const std::u16string* argument = FirstArgument(command)) {
    // An argument of digits alone, as in open_url:11, names a remote-content element; other text
    // is the address itself.
    address = IsDecimalNumber(*argument) ? IpmRequestUrl(ElementNumber(*argument)) : *argument;
  } else {
    const htmlayout::dom::element source(command.SourceElement());
    const char16_t* url = source.is_valid() ? source.get_attribute("url") : nullptr;
    if (url == nullptr) {
      return;
    }
    address = url;
    // The attribute's presence decides; its value is not looked at.
    preferEngineBrowser = source.get_attribute("use_chrome") != nullptr;
    AppendQueryFields(address, source);
  }
  OpenInUsersBrowser(context_, address, preferEngineBrowser);
}

void WebPages::OpenIpmUrl(ZmHtm_Command& command) {
  const std::u16string* argument = FirstArgument(command);
  if (context_.Core() == nullptr || argument == nullptr) {
    return;
  }
  // 0 is ElementNumber's sign for an unusable argument, so nothing opens for it.
  if (const int32_t element = ElementNumber(*argument); element != 0) {
    OpenInUsersBrowser(context_, IpmRequestUrl(element), false);
  }
}

void WebPages::OpenPrivacyPolicy() {
  if (context_.Core() != nullptr) {
    OpenInUsersBrowser(context_, IpmRequestUrl(kPrivacyPolicyElement), false);
  }
}

void WebPages::ShareOnTwitter(ZmHtm_Command& command) {
  // The argument has to match exactly; without it, or with another one, nothing is shared.
  if (const std::u16string* argument = FirstArgument(command); argument != nullptr && *argument == kTwitterArgument) {
    OpenInUsersBrowser(context_, kTwitterShareAddress, false);
  }
}

void WebPages::LaunchChrome() {
  IZemroCore* core = context_.Core();
  if (core == nullptr || EvaluateUiCondition(u"business", AppUiConditions(context_, services_))) {
    return;
  }
  core->LaunchChrome(kOpenInPreferredBrowser, IpmRequestUrl(kBrowserOfferElement).c_str());
  core->SetPropertyInt(settings_keys::kShowChromeWebRepInstallOffer, 0);
}

void WebPages::InstallChrome(ZmHtm_Command& command) {
  // The product is set on a copy, so the command's own parameters stay unchanged while its other
  // parameters still reach the installation.
  ParamMap parameters = command.Params();
  parameters.Set(u"product", u"chrome");
  startInstallation_(parameters);
}

void WebPages::InstallProduct(ZmHtm_Command& command) { startInstallation_(command.Params()); }

ZmHostCommandTable<WebPages> WebPageCommands() {
  static constexpr ZmHostCommand<WebPages> kCommands[] = {
      {u"launch_chrome", [](WebPages& pages, ZmHtm_Command&) { pages.LaunchChrome(); }},
      {u"install_chrome", [](WebPages& pages, ZmHtm_Command& command) { pages.InstallChrome(command); }},
      {u"open_url", [](WebPages& pages, ZmHtm_Command& command) { pages.OpenUrlCommand(command); }},
      {u"twitter", [](WebPages& pages, ZmHtm_Command& command) { pages.ShareOnTwitter(command); }},
      {u"privacy_policy", [](WebPages& pages, ZmHtm_Command&) { pages.OpenPrivacyPolicy(); }},
      {u"open_ipm_url", [](WebPages& pages, ZmHtm_Command& command) { pages.OpenIpmUrl(command); }},
      {u"install_product", [](WebPages& pages, ZmHtm_Command& command) { pages.InstallProduct(command); }},
  };
  return kCommands;
}
