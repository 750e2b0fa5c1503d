/*
 * Joins a table of free statistics functions to the script bridge. The window announces the
 * table's names after the base's, and a called name is looked up among these functions before the
 * base is asked. Each call gets a newly made set of sources that points at the window's own
 * history buffer.
 */
#include "pages/statistics/ZmChromiumStatisticsWnd.h"

#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/StatisticsCounter.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"

// The header keeps the history as plain bytes, 8 entries of 560, which makes 4480. Should the
// entry type change its size, the build stops here instead of the buffer no longer fitting its
// entries.
static_assert(sizeof(ZmChromiumStatisticsWnd::ShieldScanHistory) == 4480);
static_assert(sizeof(ZmChromiumStatisticsWnd::ShieldScanHistory) ==
              sizeof(ShieldScanHistoryEntry) * kShieldHistoryEntries);

ZmChromiumStatisticsWnd::ZmChromiumStatisticsWnd(const CefWindowParams& params, ZmAppContext& context)
    : ZmChromiumWnd(params), context_(context) {}

ZmChromiumStatisticsWnd::~ZmChromiumStatisticsWnd() = default;

void ZmChromiumStatisticsWnd::GetFunctionNames(std::vector<std::u16string>& names) {
  ZmChromiumWnd::GetFunctionNames(names);
  for (std::u16string& name : StatisticsFunctionNames()) {
    names.push_back(std::move(name));
  }
}

bool ZmChromiumStatisticsWnd::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                              const CefRefPtr<CefListValue>& results) {
  const StatisticsFunction function = FindStatisticsFunction(name);
  if (function == nullptr) {
    return ZmChromiumWnd::ExecuteFunction(name, arguments, results);
  }
  StatisticsSources sources = Sources();
  // Set after Sources(), so that sources given through SetSources also point at this window's
  // buffer, which lasts from one call to the next.
  sources.historyBuffer = shieldScanHistory_.data()->data();
  function(sources, arguments, results);
  return true;
}

StatisticsSources ZmChromiumStatisticsWnd::Sources() const {
  if (sources_) {
    return *sources_;
  }
  StatisticsSources sources;
  // The lambdas copy this pointer rather than `this`. They ask the context when they run, so it
  // must outlive them.
  ZmAppContext* context = &context_;
  sources.log = context->Log();
  sources.core = context->Core();
  sources.firewall = context->Firewall();
  sources.isAnyInstalled = [context](const char16_t* components) {
    const UiConditionContext conditions{context->Product(), context->Core(), context->Util(), {}};
    return IsAnyComponentInstalled(components, nullptr, conditions);
  };
  sources.counter = [context](const char16_t* name, DWORD period) {
    return GetStatisticsCounter(context->Log(), name, period);
  };
  return sources;
}
