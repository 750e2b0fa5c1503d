/*
 * Opens remote or web content in the program's own windows on behalf of page commands. Most
 * handlers turn an element number or a page's address into one URL, then run a modal dialog with
 * it; one sends a request to the tray window instead, and LoadChromium steers a browser window
 * that already exists. Addresses taken from a page are checked before use, while those built from
 * an element number are not checked again. The handlers share no changing state of their own.
 */
#include "app/object/RemoteContentScreens.h"

// Pages name the content by element number or address; an address a page gives must be a web address or an
// element number (anything else could run local or scripted content in a window the program trusts).

#include <cstdint>
#include <string>

#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/EditionTexts.h"
#include "browser/RemoteContentPresenter.h"
#include "browser/ZmChromiumWnd.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "remotecontent/EmbeddedBrowserAddress.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "tools/UrlEncode.h"
#include "win32/Window.h"

namespace {

constexpr const char16_t* kNagScreenPage = u"IDR_HTM_DIALOG_NAG_SCREEN";
constexpr const char16_t* kConsentPage = u"IDR_HTM_DIALOG_CONSENT_ONLINE";
constexpr const char16_t* kBrowserPage = u"IDR_HTM_APPSTORE_CHROMIUM";
constexpr UINT kScreenFlags = 0x81;
constexpr UINT kOverlayFlags = 0xC1;
constexpr INT_PTR kNoOwnerValue = -1;
constexpr int32_t kDetectionDetailsElement = 7;
constexpr int32_t kVirusDefinitionsElement = 43;
constexpr UINT kVirusDefinitionsTitle = 8222;
// Negative, so the test for an element below 0 also catches a command that named none.
constexpr int32_t kNoElement = -1;
constexpr int kNoRemoteContentUrl = 22;
// The edition type of the free product.
constexpr int32_t kStarterEdition = 1;

// The key is spelled as the pages spell it.
constexpr const char16_t* kSilentModeOverride = u"suppress_slilent_mode";

std::u16string InstalledEditionName(IZemroCore* core) { return GetEditionDisplayNameForType(kInstalledEdition, core); }

std::u16string ProductWord(IZemroCore& core) { return core.GetEdition() == kStarterEdition ? u"free" : u"paid"; }

// An empty address loads nothing; any other must be one a browser window may load.
bool IsAllowedPageAddress(const std::u16string& address) {
  return address.empty() || IsEmbeddedBrowserAddress(address);
}

std::u16string ElementAddress(int32_t element) {
  std::u16string url;
  BuildIpmRequestUrl(url, element);
  return url;
}

// Percent-encoded, reserved characters too, so a detection's names cannot add parameters of their own.
std::u16string EncodedText(const htmlayout::dom::element& element) { return UrlEncode(element.text(), true); }

void RunBrowserDialog(const ParamMap& arguments) {
  ZmHtm_Dialog dialog(kScreenFlags, GetDialogParentWindow());
  dialog.DoModalPageWithArgs(kBrowserPage, arguments);
}

// A page's "p" attribute is text the page could have written itself: it names a browser window only when it is
// the object of one of the window's own child windows.
ZmChromiumWnd* AttachedBrowserWindow(HWND window, std::u16string_view id) {
  struct Search {
    const void* object;
    CWnd* found;
  } search{GetElementObject(GetElementByIdInWindow(window, id)), nullptr};
  // Without this, a missing object would start a search that cannot match.
  if (search.object == nullptr) {
    return nullptr;
  }
  // EnumChildWindows also visits the children of child windows, so the browser window may be
  // nested. Returning FALSE ends the search at the first match.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(param);
        // FromHandlePermanent gives only objects already attached to a handle and makes no
        // temporary one. The value from the page is merely compared with these pointers and is not
        // dereferenced.
        CWnd* object = CWnd::FromHandlePermanent(child);
        if (object == nullptr || static_cast<const void*>(object) != wanted.object) {
          return TRUE;
        }
        wanted.found = object;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  // Null both when nothing matched and when the matching window is of another class.
  return dynamic_cast<ZmChromiumWnd*>(search.found);
}

}  // namespace

int RemoteContentScreens::ShowRemoteContent(int32_t element, bool show) {
  std::u16string url;
  // BuildIpmRequestUrl answers 0 on success.
  if (BuildIpmRequestUrl(url, element) != 0) {
    return kNoRemoteContentUrl;
  }
  return presenter_.ShowGoogleAnalyticsDialog(url, show);
}

void RemoteContentScreens::ShowNagScreen(ZmHtm_Command& command) {
  const ParamMap& parameters = command.Params();
  std::u16string url;
  // The address is built only once the parameter is known to be there; a missing element or a
  // failed build shows nothing.
  if (!parameters.Has(u"element") || BuildIpmRequestUrl(url, parameters.GetInt(u"element")) != 0) {
    return;
  }
  const std::u16string title = InstalledEditionName(context_.Core());
  ZmHtm_DlgRemoteContent dialog(url.c_str(), title.c_str(), false, kScreenFlags, kNoOwnerValue);
  dialog.DoModalPage(kNagScreenPage);
}

void RemoteContentScreens::ShowOverlayScreen(ZmHtm_Command& command) {
  const ParamMap& parameters = command.Params();
  std::u16string url;
  if (parameters.Has(u"element")) {
    // An element number wins over "url", which is then not even read. A refused address leaves
    // before the dialog, so the results get no "return" value.
    url = ElementAddress(parameters.GetInt(u"element"));
  } else if (url = parameters.Get(u"url"); !IsAllowedPageAddress(url)) {
    return;
  }
  const std::u16string title = InstalledEditionName(context_.Core());
  ZmHtm_DlgRemoteContent dialog(url.c_str(), title.c_str(), true, kOverlayFlags, kNoOwnerValue);
  const INT_PTR answer = dialog.DoModalPage(kConsentPage);
  // The home platform's result is 32 bits wide, written unsigned.
  command.Results().Set(u"return", crt::FormatW(u"%u", static_cast<uint32_t>(answer)));
}

void RemoteContentScreens::ShowRemoteContentScreen(ZmHtm_Command& command) {
  const ParamMap& parameters = command.Params();
  int32_t element = kNoElement;
  bool evenInSilentMode = false;
  // As soon as the command has any parameter, its positional argument is ignored: with parameters
  // but no "element" the number stays -1 and nothing is shown, even if argument 1 holds one.
  if (!parameters.empty()) {
    element = parameters.Has(u"element") ? parameters.GetInt(u"element") : kNoElement;
    // Only the key's presence counts, not its value.
    evenInSilentMode = parameters.Has(kSilentModeOverride);
  } else if (command.Tokens().size() > 2) {
    // Argument 1 is read as the parameters' numbers are.
    element = ParamMap{{u"element", command.Tokens()[2]}}.GetInt(u"element");
  }
  const HWND tray = tray_.GetSafeHwnd();
  if (element < 0 || tray == nullptr) {
    return;
  }
  ZmRemoteContentDialogParams request;
  // This field carries the name of the page resource, not a web address; the content is chosen by
  // elementId.
  request.url = kNagScreenPage;
  request.elementId = element;
  request.visible = 1;
  request.showInSilentMode = evenInSilentMode ? 1 : 0;
  // The manager copies the request before the send returns.
  SendMessageW(tray, WM_ZM_SHOW_POPUP, 0, reinterpret_cast<LPARAM>(&request));
}

void RemoteContentScreens::ShowBrowserDialog(ZmHtm_Command& command) { ShowBrowserDialog(command.Params()); }

// Serves both the page command and ShowVirusDetails. It needs the engine core, for the product
// word, and at least one of "element" and "url".
void RemoteContentScreens::ShowBrowserDialog(const ParamMap& parameters) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || (!parameters.Has(u"element") && !parameters.Has(u"url"))) {
    return;
  }
  std::u16string url;
  if (parameters.Has(u"element")) {
    url = ElementAddress(parameters.GetInt(u"element"));
  } else if (url = parameters.Get(u"url"); !IsAllowedPageAddress(url)) {
    return;
  }
  ParamMap arguments{{u"title", parameters.Get(u"title")}, {u"url", url}};
  // The key's presence alone keeps "product" out of the page's arguments; its value is not read.
  if (!parameters.Has(u"HeaderColorAlwaysBlack")) {
    arguments.Set(u"product", ProductWord(*core));
  }
  RunBrowserDialog(arguments);
}

void RemoteContentScreens::ShowVirusDetails(ZmHtm_Command& command) {
  // The clicked element's parent is taken as the table row, and the three texts are looked up by
  // id below it. A missing one ends the command, so no request goes out with a part left out.
  const htmlayout::dom::element source(command.SourceElement());
  const htmlayout::dom::element row = source.is_valid() ? source.parent() : htmlayout::dom::element();
  if (!row.is_valid()) {
    return;
  }
  const htmlayout::dom::element file = FindDescendantById(row, u"file_name");
  const htmlayout::dom::element detection = FindDescendantById(row, u"vir_name");
  const htmlayout::dom::element process = FindDescendantById(row, u"proc");
  if (!file.is_valid() || !detection.is_valid() || !process.is_valid()) {
    return;
  }
  // The parts are appended with "&", so the element's address must already have its query begun.
  // Encoding keeps each text one value: a detection named "a&b=c" is sent as "a%26b%3Dc".
  const std::u16string url = ElementAddress(kDetectionDetailsElement) + u"&p_vir=" + EncodedText(detection) +
                             u"&p_prc=" + EncodedText(process) + u"&p_obj=" + EncodedText(file);
  // The finished address passes through the same check as one from a page. The second key needs no
  // value, since only its presence matters.
  ShowBrowserDialog(ParamMap{{u"url", url}, {u"HeaderColorAlwaysBlack", u""}});
}

void RemoteContentScreens::ShowVpsDetails() {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  // Calls the dialog directly, since the address comes from a fixed element number and needs no
  // page address check.
  RunBrowserDialog({{u"title", htmlui::LanguageString(kVirusDefinitionsTitle)},
                    {u"url", ElementAddress(kVirusDefinitionsElement)},
                    {u"product", ProductWord(*core)}});
}

void RemoteContentScreens::LoadChromium(ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  const HWND window = command.Window();
  // Token 2 is the element id and token 3 the address, hence at least four tokens. The address is
  // tested directly rather than through IsAllowedPageAddress, whose shortcut for an empty address
  // would let a page navigate to nothing.
  if (tokens.size() < 4 || window == nullptr || !IsEmbeddedBrowserAddress(tokens[3])) {
    return;
  }
  ZmChromiumWnd* browser = AttachedBrowserWindow(window, tokens[2]);
  if (browser == nullptr) {
    return;
  }
  // Counted only after the window is found, so refused commands do not show up as page visits.
  ui_.TrackEvent(0, u"page", tokens[3].c_str(), u"");
  browser->Navigate(tokens[3]);
}

ZmHostCommandTable<RemoteContentScreens> RemoteContentScreenCommands() {
  // Static storage lets the entries outlive this call. ShowRemoteContent has no word here because
  // it takes an element and a flag from its C++ caller, not a command.
  static constexpr ZmHostCommand<RemoteContentScreens> kCommands[] = {
      {u"show_nagscreen",
       [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.ShowNagScreen(command); }},
      {u"overlay_screen",
       [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.ShowOverlayScreen(command); }},
      {u"load_chromium", [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.LoadChromium(command); }},
      {u"vps_details", [](RemoteContentScreens& screens, ZmHtm_Command&) { screens.ShowVpsDetails(); }},
      {u"remote_content_screen",
       [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.ShowRemoteContentScreen(command); }},
      {u"virus_details",
       [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.ShowVirusDetails(command); }},
      {u"chromium_nag",
       [](RemoteContentScreens& screens, ZmHtm_Command& command) { screens.ShowBrowserDialog(command); }},
  };
  return kCommands;
}
