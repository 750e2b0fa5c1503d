/*
 * Answers the page's questions about the product and passes on its one switch, the detection of
 * unwanted programs. Each function takes the published host and goes through it to the engine or
 * the installed components. Most of them return without a result when there is no host, but the
 * edition question still gives a word. The secure DNS answer joins three sources: the installed
 * component, the provider's state and the urgent bits of the status record.
 */
#include "browser/bridge/ProductFunctions.h"

#include <array>
#include <utility>

#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/bridge/ProgramStatusRecord.h"
#include "engine/interfaces/IZemroProvider.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "htmlui/ZmAppContext.h"

namespace {

constexpr char16_t kStarterWord[] = u"starter";
constexpr std::array<std::pair<int32_t, const char16_t*>, 4> kProductWords = {{
    {2, u"advanced"},
    {3, u"suite"},
    {12, u"summit"},
    {14, u"business"},
}};

constexpr char16_t kSecureDnsComponent[] = u"zis_cmp_secdns";
constexpr char16_t kSecureDnsProvider[] = u"ZuzuvuRudOzavuv";
constexpr DWORD kProviderStarting = 1;
constexpr DWORD kProviderRunning = 3;

// These numbers go to the page as they are, so changing one changes what pages read.
enum SecureDns : int { kAbsent = 0, kRunning = 1, kNotRunning = 2, kCannotRun = 3 };

// A missing engine, a missing provider and a failed query all give no state, which SecureDnsState
// treats as not running.
std::optional<DWORD> SecureDnsProviderState(IZemroCore* core) {
  IZemroProvider* provider = core != nullptr ? core->GetProvider(kSecureDnsProvider) : nullptr;
  if (provider == nullptr) {
    return std::nullopt;
  }
  ProviderStateRecord record{};
  if (provider->GetState(&record) != 0) {
    return std::nullopt;
  }
  return record.state;
}

}  // namespace

std::u16string ProductWord(int32_t editionType) {
  // Type 3 gives "suite", while type 5 matches no entry and falls through to the starter word.
  for (const auto& [type, word] : kProductWords) {
    if (type == editionType) {
      return word;
    }
  }
  return kStarterWord;
}

int SecureDnsState(bool componentInstalled, std::optional<DWORD> providerState, uint32_t urgentNotifications) {
  // The urgent bit is tested first and outranks the rest: with 0x800 set the answer is 3 even when
  // the component is absent or its provider runs.
  if ((urgentNotifications & kUrgentSecureDnsCannotRun) != 0) {
    return kCannotRun;
  }
  if (!componentInstalled) {
    return kAbsent;
  }
  // An empty optional equals neither value, so an unknown state gives 2. For an installed
  // component, states 1 and 3 give 1 and state 2 gives 2.
  return providerState == kProviderStarting || providerState == kProviderRunning ? kRunning : kNotRunning;
}

void JsGetProduct(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (!results) {
    return;
  }
  IZemroCore* core = host != nullptr ? host->Context().Core() : nullptr;
  // Without a host or an engine the page gets the starter word, the same as for an unlisted
  // edition.
  results->SetString(0, CefString(core != nullptr ? ProductWord(core->GetEdition()) : kStarterWord));
}

void JsShouldDisplayOfferForProduct(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                                    ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || ArgumentCount(arguments) != 1) {
    return;
  }
  // Starts at 0 so that result 1 has a defined value even if the host sets no reason.
  DWORD reason = 0;
  const bool shown = host->ShouldDisplayOfferForProduct(TextArgument(arguments, 0), reason);
  if (results) {
    // The list is sized first so that both indexes exist before they are written.
    results->SetSize(2);
    results->SetBool(0, shown);
    results->SetInt(1, static_cast<int>(reason));
  }
}

void JsGetPUPState(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || !results) {
    return;
  }
  results->SetBool(0, host->GetPupDetectionState());
}

void JsSetPUPState(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>&, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || ArgumentCount(arguments) != 1) {
    return;
  }
  host->SetPupDetectionState(BoolArgument(arguments, 0));
}

void JsDoesComponentExist(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                          ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || ArgumentCount(arguments) != 1 || !results) {
    return;
  }
  results->SetBool(0, host->IsComponentInstalled(TextArgument(arguments, 0)));
}

void JsGetSecureDNSState(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || !results) {
    return;
  }
  const bool installed = host->IsComponentInstalled(kSecureDnsComponent);
  // The provider is asked only when the component is installed, since its state would not affect
  // the answer otherwise.
  const std::optional<DWORD> providerState = installed ? SecureDnsProviderState(host->Context().Core()) : std::nullopt;
  // Read even without the component, because the urgent bit decides first. Without an engine the
  // record is all zeros and the bit is clear.
  const ProgramStatusRecord status = ReadProgramStatus(host->Context().Core());
  results->SetInt(
      0, SecureDnsState(installed, providerState, StatusUnsigned32(status, status_offsets::kUrgentNotifications)));
}
