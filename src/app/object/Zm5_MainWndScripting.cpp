// What the main window's pages ask from script: the current tab, which product this is, whether the network is
// public, and the store's remote-content address with its interstitial parameter.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/base/texts/EditionTexts.h"
#include "app/object/InterstitialParam.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "remotecontent/requests/IpmRequestUrl.h"

namespace {

constexpr char16_t kStorePage[] = u"page_appstore";
constexpr DWORD kPublicFirewallMode = 3;

// Scripts pass element numbers as numbers or as text.
std::u16string ArgumentText(const VALUE& argument) {
  const json::value value = json::value::from(argument);
  if (value.is_int()) {
    return crt::FormatW(u"%d", value.get(0));
  }
  return value.get_string();
}

// The element number a text of decimal digits spells; nothing for other texts and numbers past the 32-bit range.
std::optional<int32_t> ElementNumber(std::u16string_view text) {
  const std::optional<UINT> number = kdw::common_ui::ParseDecimalNumber(text);
  if (!number || *number > static_cast<UINT>(std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*number);
}

// The element's request address; empty when it cannot be built.
std::u16string BuiltIpmUrl(int32_t element) {
  std::u16string url;
  return BuildIpmRequestUrl(url, element) == 0 ? url : std::u16string();
}

bool IsPublicNetwork(IZemroFirewall* firewall) {
  DWORD mode = 0;
  return firewall == nullptr || (firewall->GetMode(&mode) == 0 && mode == kPublicFirewallMode);
}

}  // namespace

BOOL Zm5_MainWnd::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  json::value answer;
  if (!AnswerScriptMethod(method, params, answer)) {
    return Zm5_Frame::handle_scripting_call(element, params);
  }
  if (!answer.is_undefined()) {
    ValueCopy(&params.retval, &answer.raw());
  }
  return TRUE;
}

bool Zm5_MainWnd::AnswerScriptMethod(std::string_view method, const XCALL_PARAMS& params, json::value& answer) {
  if (method == "GetCurrentTab") {
    answer = json::value(std::u16string_view(crt::FormatW(u"res:%s", m_currentTab.c_str())));
  } else if (method == "GetProductInfo") {
    answer = json::value(std::u16string_view(ProductInfo()));
  } else if (method == "GetFirewallStatus") {
    ZmAppContext* context = RunningApp();
    const bool isPublic = IsPublicNetwork(context != nullptr ? context->Firewall() : nullptr);
    answer = json::value(std::u16string_view(isPublic ? u"public" : u"private"));
  } else if (method == "StoreInterstitialParam") {
    if (IZemroCore* core = RunningEngineCore()) {
      StoreInterstitialParam(*core, InitPageParam2());
    }
  } else if (method == "InitIPMUrl") {
    answer = InitIpmUrl(params);
  } else {
    return false;
  }
  return true;
}

std::u16string Zm5_MainWnd::ProductInfo() const {
  const htmlayout::dom::element root = GetRootElement();
  const htmlayout::dom::element mainFrame =
      root.is_valid() ? FindFirstMatchingDeep(root, u"body.main_frame") : htmlayout::dom::element();
  const char16_t* product = mainFrame.is_valid() ? mainFrame.get_attribute("product") : nullptr;
  return product != nullptr ? std::u16string(product) : GetEditionCode(kInstalledEdition, RunningEngineCore());
}

// The store shows the element its command named (init parameter 1) whatever the page asks for; elsewhere the
// page's own element number becomes its address, and anything else stands as it is.
json::value Zm5_MainWnd::InitIpmUrl(const XCALL_PARAMS& params) {
  const std::span<const VALUE> arguments(params.argv, params.argv != nullptr ? params.argc : 0);
  if (ContentsPage() == kStorePage && !InitPageParam1().empty()) {
    if (arguments.size() >= 2) {
      if (htmlayout::dom::element marked = GetElementW(ArgumentText(arguments[1])); marked.is_valid()) {
        marked.set_attribute("ipm_url", InitPageParam1().c_str());
      }
    }
    const std::optional<int32_t> element = ElementNumber(InitPageParam1());
    const std::u16string url = element ? BuiltIpmUrl(*element) : InitPageParam1();
    if (IZemroCore* core = RunningEngineCore()) {
      StoreInterstitialParam(*core, InitPageParam2());
    }
    if (!url.empty()) {
      return json::value(std::u16string_view(url));
    }
  }
  if (arguments.empty()) {
    return json::value();
  }
  const std::u16string requested = ArgumentText(arguments[0]);
  const std::optional<int32_t> element = ElementNumber(requested);
  const std::u16string url = element ? BuiltIpmUrl(*element) : std::u16string();
  return json::value(std::u16string_view(url.empty() ? requested : url));
}
