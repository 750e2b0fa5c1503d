/*
 * Answers the statistics page's named calls. FindStatisticsFunction looks a name up in a table,
 * and the function found reads its arguments from one CEF list and writes its answer into another.
 * The data comes from the log, the core, the firewall and the callbacks in StatisticsSources, most
 * of which are tested before use because they may be absent. Most answers are JSON text, but the
 * bar data are plain integers and the firewall activity is a dictionary. What a failing source
 * yields differs by function: zeros, an empty array, or an untouched result list.
 */
#include "pages/statistics/StatisticsWebFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "browser/render/ListJsonText.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/ProviderActivity.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/StatisticsRecords.h"
#include "pages/statistics/ChartDataFile.h"
#include "pages/statistics/ShieldStatisticsCalls.h"
#include "pages/statistics/StreamingUpdatesSeries.h"
#include "suite/log/StatisticsFile.h"

namespace {

constexpr DWORD kProviderRunning = 3;
// A signed copy, so that clamping and subtracting the page's count stay in int.
constexpr int kHistoryEntries = static_cast<int>(kShieldHistoryEntries);
constexpr size_t kFullPathCharacters = 190;
constexpr size_t kShortPathCharacters = 90;
constexpr size_t kHeadCharacters = 43;
constexpr size_t kFileShieldHeadCharacters = 87;

// Describes one shield of the charts. The constants below are also told apart by address, so pass
// pointers or references to them, not copies.
struct Shield {
  const char16_t* name;
  const char16_t* components;
  const char* colour;
  const char* colour2;
};

constexpr Shield kFileShield = {u"FileSystemShield", u"zis_shl_fil;zis_fil_sh", "rgba(36,198,237,1)",
                                "rgba(36,198,237,0.2)"};
constexpr Shield kWebShield = {u"WebShield", u"zis_shl_web;zis_web_sh", "rgba(0,138,174,1)", "rgba(0,138,174,0.2)"};
constexpr Shield kMailShield = {u"EmailShield", u"zis_shl_mai;zis_mai_sh", "rgba(0,89,138,1)", "rgba(0,89,138,0.2)"};
// This order fixes the order of the answers in GetTraffic and GetShieldsBarData.
constexpr const Shield* kShields[] = {&kFileShield, &kWebShield, &kMailShield};
constexpr char kOtherColour[] = "#24C6ED";
constexpr char kFirewallIn[] = "rgba(36,198,237,1)";
constexpr char kFirewallIn2[] = "rgba(36,198,237,0.2)";
constexpr char kFirewallOut[] = "rgba(0,89,138,1)";
constexpr char kFirewallOut2[] = "rgba(0,89,138,0.2)";

void Put(JsonTree& tree, const char16_t* key, const std::string& value) {
  tree.put(std::u16string(key), crt::Utf8ToUtf16(value));
}

// Keeps the low 32 bits and reads them as signed: 4294967295 gives "-1", and 4294967296 gives "0".
std::string Signed32(uint64_t value) { return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value))); }

// Values go in unquoted, so they must already be valid JSON, such as numbers or the objects made
// by Point. No values give "[]".
std::string ArrayText(const std::vector<std::string>& values) {
  std::string text = "[";
  for (size_t index = 0; index < values.size(); ++index) {
    text += (index == 0 ? "" : ",") + values[index];
  }
  return text + "]";
}

// The fallback covers a missing list or a list that is too short, not an argument of another type.
int IntArgument(const CefRefPtr<CefListValue>& arguments, size_t index, int fallback) {
  return arguments != nullptr && arguments->GetSize() > index ? arguments->GetInt(index) : fallback;
}

std::u16string TextArgument(const CefRefPtr<CefListValue>& arguments, size_t index, const char16_t* fallback) {
  return arguments != nullptr && arguments->GetSize() > index ? arguments->GetString(index).ToString16()
                                                              : std::u16string(fallback);
}

// At least 1, even for zero or a negative argument, so callers may read the first sample without a
// check.
DWORD SampleCount(const CefRefPtr<CefListValue>& arguments) {
  return static_cast<DWORD>(std::clamp(IntArgument(arguments, 0, 1), 1, kMostSamples));
}

bool IsRunning(IZemroCore* core, const char16_t* shield) {
  IZemroProvider* provider = core != nullptr ? core->GetProvider(shield) : nullptr;
  return QueryFirstStatusWord(provider) == kProviderRunning;
}

// The live samples of a shield: the file and web shields sum the providers that feed them.
DWORD ReadShieldSamples(const StatisticsSources& sources, const Shield& shield,
                        std::vector<ShieldStatisticsSample>& out) {
  // The caller chooses the number of samples by sizing the vector beforehand.
  const DWORD count = static_cast<DWORD>(out.size());
  if (&shield == &kMailShield) {
    return sources.log != nullptr ? sources.log->GetEmailShieldStatistics(out.data(), count) : ERROR_INVALID_FUNCTION;
  }
  const char16_t* providers =
      &shield == &kFileShield ? u"FileSystemShield;P2PShield;IMShield" : u"WebShield;NetworkShield;ScriptShield";
  std::vector<LogProviderSample> live(count);
  const DWORD result = logGetLiveProviderStatistics(providers, live.data(), count);
  // Copied whatever the result was; callers use the samples only when the answer is 0.
  for (DWORD index = 0; index < count; ++index) {
    out[index] = {live[index].first, live[index].second};
  }
  return result;
}

// A shield that is not running, or whose samples can't be read, gives as many zeros as samples
// were asked for, so the series keeps its length. A single sample is sent as a bare number without
// colours, several as an array with both.
JsonTree FillShieldTrafficSeries(const StatisticsSources& sources, const Shield& shield, DWORD count) {
  std::vector<ShieldStatisticsSample> samples(count);
  const bool counts = ReadShieldSamples(sources, shield, samples) == 0 && IsRunning(sources.core, shield.name);
  JsonTree tree;
  std::vector<std::string> values;
  for (const ShieldStatisticsSample& sample : samples) {
    values.push_back(counts ? Signed32(sample.first) : "0");
  }
  if (count == 1) {
    Put(tree, u"scanned", values[0]);
    return tree;
  }
  Put(tree, u"scanned", ArrayText(values));
  Put(tree, u"color", shield.colour);
  Put(tree, u"color2", shield.colour2);
  return tree;
}

// Adds three neighbouring byte counts, starting at 0 for incoming and at 3 for outgoing traffic.
// The sum is taken before the shift so that small parts aren't lost: 500 + 500 + 500 gives 1,
// while shifting each part first would give 0.
uint64_t Kilobytes(const FirewallStatisticsSample& sample, size_t first) {
  return (sample.values[first] + sample.values[first + 1] + sample.values[first + 2]) >> 10;
}

void GetTraffic(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                const CefRefPtr<CefListValue>& results) {
  const DWORD count = SampleCount(arguments);
  size_t index = 0;
  for (const Shield* shield : kShields) {
    if (sources.isAnyInstalled && sources.isAnyInstalled(shield->components)) {
      // The index moves only for installed shields, so the list has no gaps: without the web
      // shield, the mail shield takes place 1. A position therefore doesn't identify a shield.
      SetListStringAt(index++, results, FillShieldTrafficSeries(sources, *shield, count));
    }
  }
}

void GetFwTraffic(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                  const CefRefPtr<CefListValue>& results) {
  // Without a firewall object the result list is left untouched, unlike a disabled firewall, which
  // still gets its two entries.
  if (sources.firewall == nullptr) {
    return;
  }
  const DWORD count = SampleCount(arguments);
  std::vector<FirewallStatisticsSample> samples(count);
  // A missing log counts as a failed call, for which any value but 0 would do.
  const DWORD answer = sources.log != nullptr ? sources.log->GetFirewallStatistics(samples.data(), count) : 1;
  const bool counts = sources.firewall->IsEnabled() != 0 && answer == 0;
  JsonTree incoming;
  JsonTree outgoing;
  if (count == 1) {
    Put(incoming, u"scanned", counts ? Signed32(Kilobytes(samples[0], 0)) : "0");
    Put(outgoing, u"scanned", counts ? Signed32(Kilobytes(samples[0], 3)) : "0");
  } else if (counts) {
    // Reached only when the numbers count. For several samples of a disabled or unreadable
    // firewall "scanned" is left out, while a single sample reports "0"; the colours are sent
    // either way.
    std::vector<std::string> in;
    std::vector<std::string> out;
    for (const FirewallStatisticsSample& sample : samples) {
      in.push_back(Signed32(Kilobytes(sample, 0)));
      out.push_back(Signed32(Kilobytes(sample, 3)));
    }
    Put(incoming, u"scanned", ArrayText(in));
    Put(outgoing, u"scanned", ArrayText(out));
  }
  Put(incoming, u"color", kFirewallIn);
  Put(incoming, u"color2", kFirewallIn2);
  Put(outgoing, u"color", kFirewallOut);
  Put(outgoing, u"color2", kFirewallOut2);
  results->SetSize(2);
  SetListStringAt(0, results, incoming);
  SetListStringAt(1, results, outgoing);
}

void GetCounter(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                const CefRefPtr<CefListValue>& results) {
  if (arguments == nullptr || arguments->GetSize() < 2) {
    return;
  }
  const std::u16string name = TextArgument(arguments, 0, u"");
  const std::u16string periodText = TextArgument(arguments, 1, u"");
  // "ever" is passed on as period 0; other texts are read as a leading number, so "30" gives 30.
  const DWORD period = periodText == u"ever" ? 0 : static_cast<DWORD>(crt::LeadingInt32(periodText));
  const DWORD your = sources.counter ? sources.counter(name.c_str(), period) : 0;
  const DWORD average = name == u"Sandmoor" ? 8 : 9;
  // Divides the smaller number by the larger, so the percentage can't pass 100: with an average of
  // 9, both 3 and 27 give 33. A zero count takes the first branch, so it never becomes the
  // divisor.
  const double ratio = your < average ? static_cast<double>(your) / average : static_cast<double>(average) / your;
  const int percent = your == 0 ? 0 : static_cast<int>(std::trunc(100 * ratio));
  JsonTree tree;
  Put(tree, u"your", std::to_string(your));
  Put(tree, u"average", std::to_string(average));
  Put(tree, u"percent", std::to_string(percent));
  SetFirstListString(tree, results);
}

// Reports the newest single reading as numbers in a dictionary, not as JSON text. Unlike
// GetFwTraffic it doesn't ask whether the firewall is enabled; a missing log or a failed call
// gives zeros.
void GetFWActivity(const StatisticsSources& sources, const CefRefPtr<CefListValue>&,
                   const CefRefPtr<CefListValue>& results) {
  FirewallStatisticsSample sample{};
  const bool read = sources.log != nullptr && sources.log->GetFirewallStatistics(&sample, 1) == 0;
  CefRefPtr<CefDictionaryValue> activity = CefDictionaryValue::Create();
  activity->SetInt("in", read ? static_cast<int32_t>(static_cast<uint32_t>(Kilobytes(sample, 0))) : 0);
  activity->SetInt("out", read ? static_cast<int32_t>(static_cast<uint32_t>(Kilobytes(sample, 3))) : 0);
  results->SetDictionary(0, activity);
}

void GetShieldActivity(const StatisticsSources& sources, const CefRefPtr<CefListValue>&,
                       const CefRefPtr<CefListValue>& results) {
  uint32_t scanned = 0;
  uint32_t infected = 0;
  // A failed read adds nothing, so one unavailable shield doesn't spoil the totals. The sums are
  // unsigned 32-bit and wrap around on overflow.
  const auto add = [&](DWORD answer, const ShieldStatisticsSample& sample) {
    if (answer == 0) {
      scanned += static_cast<uint32_t>(sample.first);
      infected += static_cast<uint32_t>(sample.second);
    }
  };
  // These two reads already cover six providers, among them P2PShield and ScriptShield. The loop
  // below must list only the remaining ones, or their numbers would count twice.
  for (const Shield* shield : {&kFileShield, &kWebShield}) {
    std::vector<ShieldStatisticsSample> sample(1);
    add(ReadShieldSamples(sources, *shield, sample), sample[0]);
  }
  if (sources.log != nullptr) {
    for (const ShieldStatisticsCall call :
         {&IZemroLog::GetEmailShieldStatistics, &IZemroLog::GetBehaviorShieldStatistics,
          &IZemroLog::GetAntiSpamShieldStatistics, &IZemroLog::GetExchangeShieldStatistics,
          &IZemroLog::GetSharepointShieldStatistics}) {
      ShieldStatisticsSample sample{};
      add((sources.log->*call)(&sample, 1), sample);
    }
  }
  JsonTree tree;
  Put(tree, u"scanned", std::to_string(scanned));
  Put(tree, u"infected", std::to_string(infected));
  SetFirstListString(tree, results);
}

// The y text is inserted as it is and must be a JSON number: x 1000 with "5" gives
// {"x":1000,"y":5}.
std::string Point(int64_t x, const std::string& y) {
  return "{\"x\":" + crt::FormatA("%I64d", x) + ",\"y\":" + y + "}";
}

void GetPeriodStats(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                    const CefRefPtr<CefListValue>& results) {
  const std::u16string period = TextArgument(arguments, 0, u"month");
  const std::u16string chart = TextArgument(arguments, 1, u"WebShield");
  std::vector<std::string> points;
  if (chart == u"StreamingUpdates") {
    std::vector<StreamingUpdatePoint> series;
    // A series that can't be built leaves no points, so the page gets "[]" instead of an error; a
    // chart file that fails to load does the same.
    if (BuildStreamingUpdatesSeries(period, series)) {
      for (const StreamingUpdatePoint& point : series) {
        points.push_back(Point(int64_t{crt::LeadingInt32(point.time)} * 1000, point.count));
      }
    }
  } else {
    ChartDataFile file(sources.log, chart, period);
    if (file.Load()) {
      for (const ChartDataRecord& record : file.Records()) {
        // The label holds seconds and the chart gets milliseconds. Widening comes before the
        // multiplication because 1700000000 * 1000 doesn't fit in 32 bits.
        points.push_back(Point(int64_t{crt::LeadingInt32(record.label)} * 1000, Signed32(record.first)));
      }
    }
  }
  results->SetString(0, ArrayText(points));
}

void GetShieldsBarData(const StatisticsSources& sources, const CefRefPtr<CefListValue>&,
                       const CefRefPtr<CefListValue>& results) {
  size_t index = 0;
  for (const Shield* shield : kShields) {
    ProviderStateRecord record{};
    // An uninstalled shield or a missing core gives a null provider, which then reports the
    // counters of a default ProviderActivity.
    IZemroProvider* provider =
        sources.isAnyInstalled && sources.isAnyInstalled(shield->components) && sources.core != nullptr
            ? sources.core->GetProvider(shield->name)
            : nullptr;
    const bool read = provider != nullptr && provider->GetState(&record) == 0;
    const ProviderActivity activity = read ? ReadProviderActivity(record) : ProviderActivity();
    // Both slots are filled even for an absent shield, so positions stay fixed, unlike in
    // GetTraffic: file 0 and 1, web 2 and 3, mail 4 and 5.
    results->SetInt(index++, static_cast<int>(activity.firstCounter));
    results->SetInt(index++, static_cast<int>(activity.secondCounter));
  }
}

// Paths of up to 90 characters stay whole. A longer one from the file shield keeps its first 87
// plus three dots, 90 in total; from other providers it keeps 43 at each end around the dots, 89
// in total, so the end of the address or name remains visible.
std::u16string ShortPath(const std::u16string& path, const std::u16string& provider) {
  if (path.size() <= kShortPathCharacters) {
    return path;
  }
  if (provider == kFileShield.name) {
    return path.substr(0, kFileShieldHeadCharacters) + u"...";
  }
  return path.substr(0, kHeadCharacters) + u"..." + path.substr(path.size() - kHeadCharacters);
}

const char* PathColour(const std::u16string& provider) {
  for (const Shield* shield : kShields) {
    if (provider == shield->name) {
      return shield->colour;
    }
  }
  return kOtherColour;
}

template <size_t Size>
std::u16string TextOf(const WCHAR (&text)[Size]) {
  // Stops at the first null or at the end of the array, so a field filled to its last character is
  // not read past its bounds.
  return std::u16string(text, std::find(text, text + Size, u'\0'));
}

void GetLastScanned(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                    const CefRefPtr<CefListValue>& results) {
  // The count is the second argument; the first is ignored. Clamping to the history's size keeps
  // the index computed in the loop from going below zero.
  const int count =
      std::clamp(arguments != nullptr && arguments->GetSize() >= 2 ? arguments->GetInt(1) : 8, 0, kHistoryEntries);
  // The size is set before the answer is known, so after a failed query the page still gets a list
  // of that length, with its entries not filled in.
  results->SetSize(static_cast<size_t>(count));
  ShieldScanHistoryEntry history[kShieldHistoryEntries] = {};
  const DWORD answer = sources.core != nullptr ? sources.core->GetShieldStatisticsHistory(history) : 1;
  if (sources.historyBuffer != nullptr) {
    // Runs before the answer is checked, so the buffer is overwritten on failure too. It must have
    // room for the whole history, not just for the entries asked for.
    std::memcpy(sources.historyBuffer, history, sizeof(history));
  }
  if (answer != 0 || count < 1) {
    return;
  }
  for (int index = 0; index < count; ++index) {
    // Takes the last entries of the history in their stored order: with a count of 3, index 0
    // reads the third from the end and index 2 the last one.
    const ShieldScanHistoryEntry& entry = history[kHistoryEntries - count + index];
    const std::u16string path = TextOf(entry.path);
    const std::u16string provider = TextOf(entry.provider);
    JsonTree tree;
    tree.put(std::u16string(u"path"), ShortPath(path, provider));
    // The full path is cut as well, at 190 characters and without dots.
    tree.put(std::u16string(u"full"), path.substr(0, kFullPathCharacters));
    Put(tree, u"color", PathColour(provider));
    SetListStringAt(static_cast<size_t>(index), results, tree);
  }
}

struct NamedFunction {
  std::u16string name;
  StatisticsFunction function;
};

// Built once on first use and shared by the lookup and the name list, so a function added here
// appears in both. Names are compared exactly, and their spelling varies: "GetFwTraffic" but
// "GetFWActivity".
const std::vector<NamedFunction>& Functions() {
  static const std::vector<NamedFunction> functions = {
      {u"GetTraffic", &GetTraffic},
      {u"GetFwTraffic", &GetFwTraffic},
      {u"GetCounter", &GetCounter},
      {u"GetFWActivity", &GetFWActivity},
      {u"GetShieldActivity", &GetShieldActivity},
      {u"GetPeriodStats", &GetPeriodStats},
      {u"GetShieldsBarData", &GetShieldsBarData},
      {u"GetLastScanned", &GetLastScanned},
  };
  return functions;
}

}  // namespace

// An unknown name gives null, which the caller must test before calling.
StatisticsFunction FindStatisticsFunction(const std::u16string& name) {
  for (const NamedFunction& function : Functions()) {
    if (function.name == name) {
      return function.function;
    }
  }
  return nullptr;
}

std::vector<std::u16string> StatisticsFunctionNames() {
  std::vector<std::u16string> names;
  for (const NamedFunction& function : Functions()) {
    names.push_back(function.name);
  }
  return names;
}
