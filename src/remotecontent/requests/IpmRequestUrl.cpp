/*
 * Builds the address of a remote-content request. BuildIpmRequestUrl picks a base address, settles
 * its scheme, collects the parameters into a sorted map, writes them as pairs and adds the cookie
 * text. The UI extensions may then replace this plain address. In the encoded form the result is
 * packed into a single "data" value behind the same base and offered to them again. The finished
 * address is registered last, for the elements whose documents may run commands.
 */
#include "remotecontent/requests/IpmRequestUrl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "notify/core/CallUiExtension.h"
#include "remotecontent/CommonSettingText.h"
#include "remotecontent/RemoteContentLog.h"
#include "remotecontent/encoding/IpmQueryEncoding.h"
#include "remotecontent/requests/IpmCountParameters.h"
#include "remotecontent/requests/IpmFirstRequestValues.h"
#include "remotecontent/requests/IpmMachineParameters.h"
#include "remotecontent/requests/IpmParameters.h"
#include "remotecontent/requests/IpmProbeParameters.h"
#include "remotecontent/requests/IpmProductParameters.h"
#include "remotecontent/requests/IpmQueryPair.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmServiceParameters.h"
#include "remotecontent/requests/IpmStateParameters.h"
#include "suite/settings/Settings.h"

namespace {

// Their documents may run the program's commands (the requested-URL registry vouches for them).
constexpr std::array<int32_t, 7> kRecordedElements = {2, 3, 23, 70, 85, 111, 113};
constexpr std::array<int32_t, 19> kGroupTwoElements = {8,  9,  11,  28,  30,  53,  57,  58,  59, 66,
                                                       72, 83, 119, 122, 139, 142, 178, 202, 206};

std::u16string Decimal(int32_t value) { return crt::FormatW(u"%d", value); }

// What only the engine can tell; without its interfaces those keys stay out.
void AddEngineParameters(const remotecontent::IpmRequestSource& source, int32_t element, IpmParameters& parameters) {
  // The log and the core are checked separately: a missing log costs only the counts, a missing
  // core only the status, state and service keys.
  if (IZemroLog* log = source.EngineLog(); log != nullptr) {
    AddCountParameters(*log, element, parameters);
  }
  IZemroCore* core = source.EngineCore();
  if (core == nullptr) {
    return;
  }
  AddEngineStatusToIpmParams(*core, parameters);
  AddStateParameters(*core, parameters);
  AddServiceParameters(*core, source, element, parameters);
}

IpmParameters CollectParameters(const remotecontent::IpmRequestSource& source, int32_t element) {
  const remotecontent::IpmStartValues values = source.GetIpmStartValues();
  // Taken by the first request of the process and merely read by later ones, unlike the start
  // values above, which the source answers for each request.
  const remotecontent::IpmFirstValues& first = remotecontent::ProcessIpmFirstRequestValues().Get(source);
  // The order here and of the calls below does not affect the address, since the map sorts its
  // keys. It matters only if two of them set the same key.
  IpmParameters parameters{
      {u"action", std::u16string(GetIpmElementGroup(element))},
      {u"p_adi", Decimal(values.computersInDirectory)},
      {u"p_chr", first.chromeOffer ? u"1" : u"0"},
      {u"p_iex", Decimal(first.ieVersion)},
      {u"p_midex", first.machineId},
      {u"p_elm", Decimal(element)},
      {u"p_fib", Decimal(values.freeInBusiness)},
      {u"p_vbd", Decimal(values.versionBuild)},
      {u"p_vep", Decimal(values.versionMajor)},
      {u"p_ves", Decimal(values.versionMinor)},
  };
  AddMachineParameters(parameters);
  AddProductParameters(source, parameters);
  AddProbeParameters(source, parameters);
  AddEngineParameters(source, element, parameters);
  return parameters;
}

// The element whose base address is the online toasters' own.
constexpr int32_t kOnlineToasterElement = 80;
constexpr DWORD kCookieTextLength = 4000;
// What the UI extensions may write beyond the length of the address they are offered.
constexpr size_t kUiExtensionRoom = 1024;

// Until the domain resolver has chosen, the configured address stands, so no address starts with "?".
std::u16string ResolvedBaseAddress(const remotecontent::IpmRequestSource& source) {
  // Three sources in falling order: the resolver's address, the configured domain, the built-in
  // default.
  std::u16string base = source.GetIpmBaseUrl();
  if (base.empty()) {
    base = ReadCommonSettingText(u"IPMv2Domain");
  }
  return base.empty() ? std::u16string(kIpmDefaultUrl) : base;
}

std::u16string BaseAddressOf(const remotecontent::IpmRequestSource& source, int32_t element) {
  if (element != kOnlineToasterElement) {
    return ResolvedBaseAddress(source);
  }
  const std::u16string toasterDomain = ReadCommonSettingText(u"OnlineToasterDomain2015");
  // An empty toaster setting leads straight to the built-in default, not to the resolved address
  // other elements use.
  return toasterDomain.empty() ? std::u16string(kIpmDefaultUrl) : toasterDomain;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  // The search resumes behind the inserted text, so a replacement is never searched again. An
  // empty `from` would match everywhere and never end; the callers pass fixed schemes.
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Changes each occurrence in the text, not just a leading one, so it is applied to the bare base
// address before any parameter values are added. An address without either scheme stays as it is.
void UseScheme(std::u16string& url, std::u16string_view scheme) {
  if (scheme == u"http://") {
    ReplaceAll(url, u"https://", u"http://");
  } else {
    ReplaceAll(url, u"http://", u"https://");
  }
}

bool ListNamesElement(std::u16string_view list, int32_t element) {
  std::vector<std::u16string> pieces;
  SplitStringQuoted(0, true, u",", list, pieces);
  // Pieces are compared as numbers, not as text, so element 5 does not match a piece "58".
  return std::ranges::any_of(pieces,
                             [element](const std::u16string& piece) { return crt::LeadingInt32(piece) == element; });
}

bool IsEncodingOn() {
  // Starts at 1, so the encoded form stays on if the read leaves the value untouched.
  int32_t value = 1;
  kdw::settings::GetProperty(2, u"Common", u"UseGPBInIPMRequests", 1, &value);
  return value != 0;
}

// Each pair ends with "&", which the cookie text continues.
void AppendPairs(std::u16string& url, const IpmParameters& parameters, bool encodedForm) {
  for (const auto& [key, value] : parameters) {
    AppendIpmPair(url, key, value, encodedForm);
  }
}

// The text goes on unchanged; without one the last "&", or the "?" when no pair was written, goes.
void AppendCookieText(std::u16string& url) {
  std::vector<char16_t> cookies(kCookieTextLength, u'\0');
  if (kdw::settings::GetProperty(settings_keys::kWebSiteCookies, cookies.data(), kCookieTextLength) == ERROR_SUCCESS &&
      cookies[0] != u'\0') {
    url += cookies.data();
  } else {
    // There is always a character to remove, because the caller has already appended "?".
    url.pop_back();
  }
}

// The extensions may answer with an address of their own; any other answer leaves `url` as it was.
void OfferToUiExtensions(IZemroCore* core, std::u16string& url, LPCWSTR plain) {
  // Sized from the current address, so an extension can return it with up to 1023 characters added
  // and still have room for the terminator.
  std::vector<char16_t> rewrite(url.size() + kUiExtensionRoom, u'\0');
  if (CallUiExtension(core, url.c_str(), rewrite.data(), static_cast<DWORD>(rewrite.size()), plain) == ERROR_SUCCESS &&
      rewrite[0] != u'\0') {
    url = rewrite.data();
  }
}

// The page log keeps the plain address, which a reader can follow; the request carries the encoded one, which
// the UI extensions may replace in turn.
std::u16string EncodedAddress(IZemroCore* core, const std::u16string& base, const std::u16string& plain) {
  writeRemoteContentLog(plain.c_str());
  std::u16string data;
  encodeIpmQuery(plain, data);
  // Starts again from the base, so an address the extensions gave for the plain form survives only
  // inside the data, not as the host of the request.
  std::u16string encoded = base + u"?data=" + EscapeIpmData(std::move(data));
  OfferToUiExtensions(core, encoded, plain.c_str());
  return encoded;
}

void RegisterIpmRequestUrl(const std::u16string& url, int32_t element) {
  if (std::ranges::find(kRecordedElements, element) != kRecordedElements.end()) {
    htmlui::GetRequestedUrlRegistry().Add(url);
  }
}

}  // namespace

// The view points to a string literal and so never dangles. Element 58 is listed and gives "2";
// element 80 is not and gives "1".
std::u16string_view GetIpmElementGroup(int32_t element) {
  return std::ranges::find(kGroupTwoElements, element) != kGroupTwoElements.end() ? u"2" : u"1";
}

// The result tells whether a list named the element, not which scheme was chosen. With an HTTP
// list of "2,58", element 58 gets http and true, element 3 https and false. With the same text as
// the HTTPS list and no HTTP list, element 58 gets https and true, element 3 http and false.
bool ApplyIpmProtocol(std::u16string& url, int32_t element) {
  const std::u16string httpList = ReadCommonSettingText(u"IpmProtocolHttp2015");
  // A non-empty HTTP list decides alone; the HTTPS list is then not even read.
  if (!httpList.empty()) {
    const bool named = ListNamesElement(httpList, element);
    UseScheme(url, named ? u"http://" : u"https://");
    return named;
  }
  const std::u16string httpsList = ReadCommonSettingText(u"IpmProtocolHttps2015");
  const bool named = !httpsList.empty() && (httpsList.front() == u'*' || ListNamesElement(httpsList, element));
  // With both lists empty the scheme is https, though the function returns false. A leading "*"
  // names every element.
  UseScheme(url, httpsList.empty() || named ? u"https://" : u"http://");
  return named;
}

int BuildIpmRequestUrl(std::u16string& url, int32_t element) {
  const remotecontent::IpmRequestSource* source = remotecontent::GetIpmRequestSource();
  if (source == nullptr || !source->IsEngineConnected()) {
    // The caller still gets a usable address along with the error code, but one without
    // parameters, which is not registered.
    url = kIpmDefaultUrl;
    return kIpmNoEngine;
  }
  // kIpmNoElement is a marker, not an element: it forces the encoded form whatever the setting
  // says, and the request then goes out as element 0.
  const bool encodingForced = element == kIpmNoElement;
  if (encodingForced) {
    element = 0;
  }
  std::u16string base = BaseAddressOf(*source, element);
  // Must come before the base is used, because both the plain and the encoded address are built
  // from it.
  ApplyIpmProtocol(base, element);
  const bool encodedForm = encodingForced || IsEncodingOn();
  url = base + u'?';
  AppendPairs(url, CollectParameters(*source, element), encodedForm);
  AppendCookieText(url);
  // The null third argument marks the plain round; the encoded round passes the plain address
  // there.
  OfferToUiExtensions(source->EngineCore(), url, nullptr);
  if (encodedForm) {
    url = EncodedAddress(source->EngineCore(), base, url);
  }
  // Comes after the last possible rewrite, so the registry holds the exact address that the caller
  // receives.
  RegisterIpmRequestUrl(url, element);
  return 0;
}
