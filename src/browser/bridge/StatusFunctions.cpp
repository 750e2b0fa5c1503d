/*
 * Turns a reading of the engine's status record into an answer for a page. Both calls read a fresh
 * record through the core of the current bridge host, pick fields by their byte offsets in the
 * record and write to item 0 of the result list. Nothing is kept between calls, so two calls in a
 * row can show different states.
 */
#include "browser/bridge/StatusFunctions.h"

#include <array>
#include <string>

#include "browser/bridge/JsBridgeHost.h"
#include "htmlui/ZmAppContext.h"

namespace {

// Indexed by the main status number, so the order is fixed: 0 is green, 3 is safe mode.
constexpr std::array<const char16_t*, 4> kMainStatusWords = {u"KdwStatusGreen", u"KdwStatusYellow", u"KdwStatusRed",
                                                             u"KdwStatusSafeMode"};

// The modified-files list ends where the product information begins.
constexpr size_t kModifiedFilesUnits =
    (status_offsets::kProductInformation - status_offsets::kModifiedFiles) / sizeof(char16_t);

template <typename Number>
std::u16string Decimal(Number value) {
  // The digits and a minus sign are plain ASCII, so each char widens to one UTF-16 unit unchanged.
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// Appends without looking the key up, so the keys stand in the order of the calls.
void Put(JsonTree& tree, const char16_t* key, const std::u16string& value) { tree.push_back({key, JsonTree(value)}); }

IZemroCore* EngineCore() {
  JsBridgeHost* host = GetJsBridgeHost();
  return host != nullptr ? host->Context().Core() : nullptr;
}

}  // namespace

std::u16string MainStatusWord(uint32_t mainStatus) {
  // The bound is checked before the index is used: 2 gives "KdwStatusRed", 4 gives an empty text.
  return mainStatus < kMainStatusWords.size() ? kMainStatusWords[mainStatus] : u"";
}

JsonTree ProgramGlobalStateTree(const ProgramStatusRecord& record) {
  using namespace status_offsets;
  JsonTree tree;
  // The reader chosen for a field decides how its bits are shown: a signed 32-bit field holding -1
  // becomes "-1", where the unsigned reader would give "4294967295".
  Put(tree, u"MainStatus", Decimal(StatusUnsigned32(record, kMainStatus)));
  Put(tree, u"dwUrgentNotifs", Decimal(StatusUnsigned32(record, kUrgentNotifications)));
  Put(tree, u"dwWarningNotifs", Decimal(StatusUnsigned32(record, kWarningNotifications)));
  Put(tree, u"dwNoticeNotifs", Decimal(StatusUnsigned32(record, kNoticeNotifications)));
  Put(tree, u"dwCurrDefsVer", Decimal(StatusUnsigned32(record, kCurrentDefinitionsVersion)));
  Put(tree, u"ttCurrDefsTime", Decimal(StatusSigned64(record, kCurrentDefinitionsTime)));
  Put(tree, u"nCurrNumOfDefs", Decimal(StatusUnsigned64(record, kDefinitionCount)));
  Put(tree, u"dwCurrProgVer", Decimal(StatusUnsigned32(record, kCurrentProgramVersion)));
  Put(tree, u"dwLatestDefsVer", Decimal(StatusUnsigned32(record, kLatestDefinitionsVersion)));
  Put(tree, u"dwLatestProgVer", Decimal(StatusUnsigned32(record, kLatestProgramVersion)));
  Put(tree, u"ttLastUpdateCheck", Decimal(StatusSigned64(record, kLastUpdateCheck)));
  Put(tree, u"szIncompatProductList", StatusText(record, kIncompatibleProducts, kIncompatibleProductsUnits));
  Put(tree, u"szModifiedFileList", StatusText(record, kModifiedFiles, kModifiedFilesUnits));
  Put(tree, u"nProductInfo", Decimal(StatusUnsigned32(record, kProductInformation)));
  Put(tree, u"fZRCEnabledStatus", Decimal(StatusSigned32(record, kRemoteControlEnabled)));
  return tree;
}

void JsGetProgramMainStatus(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  if (!results) {
    return;
  }
  const ProgramStatusRecord record = ReadProgramStatus(EngineCore());
  results->SetString(0, CefString(MainStatusWord(StatusUnsigned32(record, status_offsets::kMainStatus))));
}

void JsGetProgramGlobalState(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  // Without a result list there is nowhere to put the answer, so the engine is not read at all.
  if (!results) {
    return;
  }
  SetFirstListString(ProgramGlobalStateTree(ReadProgramStatus(EngineCore())), results);
}
