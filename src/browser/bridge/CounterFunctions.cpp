/*
 * Answers a page's request for one statistics counter. The period text is turned into a number,
 * the host reads the counter, and the value goes into a small JSON tree, either inside the page's
 * sentence or as bare digits. The tree is written as the first result.
 */
#include "browser/bridge/CounterFunctions.h"

#include <cstdint>
#include <string>

#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/render/ListJsonText.h"
#include "crt/LeadingNumber.h"

namespace {

constexpr char16_t kEverPeriod[] = u"ever";
constexpr char16_t kNumberPlaceholder[] = u"%d";
constexpr char16_t kBrowserCleanupCounter[] = u"PluginsCleaned";
constexpr char16_t kBrowserCleanupUsed[] = u"browserCleanupUsed";

std::u16string Decimal(DWORD value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

bool WasBrowserCleanupUsed(JsBridgeHost& host) {
  // Stays 0, which means not used, when the load writes nothing.
  int32_t used = 0;
  host.LoadUiValue(kBrowserCleanupUsed, &used, sizeof(used));
  return used != 0;
}

}  // namespace

DWORD CounterPeriod(const std::u16string& text) {
  if (text == kEverPeriod) {
    return 0;
  }
  // "30 days" gives 30, and a negative number wraps, so "-1" gives 4294967295.
  return static_cast<DWORD>(crt::LeadingInt32(text));
}

void JsGetSimpleCounter(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                        ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || ArgumentCount(arguments) < 2 || !results) {
    return;
  }
  const std::u16string name = TextArgument(arguments, 0);
  const DWORD value = host->GetStatisticsCounter(name, CounterPeriod(TextArgument(arguments, 1)));
  const std::u16string sentence = TextArgument(arguments, 2);
  JsonTree tree;
  // A missing third argument reads as empty text, which holds no "%d", so two-argument calls take
  // the bare-number path below.
  if (sentence.find(kNumberPlaceholder) != std::u16string::npos) {
    tree.push_back({u"message", JsonTree(host->FormatCounterMessage(sentence, value))});
    SetFirstListString(tree, results);
    return;
  }
  tree.push_back({u"message", JsonTree(Decimal(value))});
  // The stored flag is looked up only for this counter at 0, where the number alone cannot show
  // that the clean-up was used.
  if (name == kBrowserCleanupCounter && value == 0 && WasBrowserCleanupUsed(*host)) {
    tree.push_back({kBrowserCleanupUsed, JsonTree(u"true")});
  }
  SetFirstListString(tree, results);
}
