/*
 * Builds an element's request address from the answers of the registered source: its base address,
 * then a query made of the element number, its group and the start values. The parameters pass
 * through an ordered map, so the query's order comes from the keys and not from the order in which
 * they are listed. The finished address of a recorded element is also added to the requested-URL
 * registry before the caller gets it.
 */
#include "remotecontent/IpmRequestUrl.h"

#include <algorithm>
#include <array>
#include <map>

#include "crt/Format.h"
#include "htmlui/RequestedUrlRegistry.h"
#include "remotecontent/IpmRequestSource.h"

namespace {

// Their documents may run the program's commands (the requested-URL registry vouches for them).
constexpr std::array<int32_t, 7> kRecordedElements = {2, 3, 23, 70, 85, 111, 113};
constexpr std::array<int32_t, 19> kGroupTwoElements = {8,  9,  11, 28,  30,  53,  57,  58,  59, 66,
                                                       72, 83, 119, 122, 139, 142, 178, 202, 206};

// Ordered by ordinal comparison of the keys, as the service reads them.
using IpmParameters = std::map<std::u16string, std::u16string>;

std::u16string Decimal(int32_t value) { return crt::FormatW(u"%d", value); }

IpmParameters CollectParameters(const remotecontent::IpmRequestSource& source, int32_t element) {
  const remotecontent::IpmStartValues values = source.GetIpmStartValues();
  return {
      {u"action", std::u16string(GetIpmElementGroup(element))},
      {u"p_adi", Decimal(values.computersInDirectory)},
      {u"p_elm", Decimal(element)},
      {u"p_fib", Decimal(values.freeInBusiness)},
      {u"p_vbd", Decimal(values.versionBuild)},
      {u"p_vep", Decimal(values.versionMajor)},
      {u"p_ves", Decimal(values.versionMinor)},
  };
}

// An empty value is never written, not even as "key=".
void AppendQuery(std::u16string& url, const IpmParameters& parameters) {
  url += u'?';
  for (const auto& [key, value] : parameters) {
    if (!value.empty()) {
      url += key + u'=' + value + u'&';
    }
  }
  // Takes off the last "&", or the "?" itself when every value was empty: a=1 with an empty b
  // gives "?a=1".
  url.pop_back();
}

void RegisterIpmRequestUrl(const std::u16string& url, int32_t element) {
  if (std::ranges::find(kRecordedElements, element) != kRecordedElements.end()) {
    htmlui::GetRequestedUrlRegistry().Add(url);
  }
}

}  // namespace

std::u16string_view GetIpmElementGroup(int32_t element) {
  return std::ranges::find(kGroupTwoElements, element) != kGroupTwoElements.end() ? u"2" : u"1";
}

int BuildIpmRequestUrl(std::u16string& url, int32_t element) {
  // Loaded once, so the null check and the later calls concern the same source.
  const remotecontent::IpmRequestSource* source = remotecontent::GetIpmRequestSource();
  if (source == nullptr || !source->IsEngineConnected()) {
    // The default address carries no query and is not registered, even for a recorded element.
    url = kIpmDefaultUrl;
    return kIpmNoEngine;
  }
  // Replaced before the parameters are collected, so -1 is sent as p_elm=0 with action=1.
  if (element == kIpmNoElement) {
    element = 0;
  }
  url = source->GetIpmBaseUrl();
  AppendQuery(url, CollectParameters(*source, element));
  RegisterIpmRequestUrl(url, element);
  return 0;
}
