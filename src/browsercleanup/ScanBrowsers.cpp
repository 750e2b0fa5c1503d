/*
 * Fetches the browsers' add-ons from the service, keeps them as a tree with counters, and carries
 * out the user's choices. A scan runs in Scan, directly or as a worker task, and goes from
 * GetExtensions through SetResult to SetState, which tells the observers. The recursive lock_
 * covers the kept tree, its counters and the work on the stored lists, while the methods here send
 * requests and notify after releasing it. Ignoring and enabling edit the kept tree; removals only
 * read a copy, so removed add-ons stay listed until another scan.
 */
#include "browsercleanup/ScanBrowsers.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "app/base/runtime/TaskPool.h"
#include "browsercleanup/CleanupData.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ClientData.h"
#include "browsercleanup/ExchangeRequest.h"
#include "browsercleanup/ExtensionsReply.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/ResultModel.h"
#include "browsercleanup/Whitelist.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/resources/UiResourceModules.h"

namespace bcu {

namespace {

using browsercleanup::TextAt;

constexpr int32_t kNotStarted = 0;
constexpr int32_t kRunning = 1;
constexpr int32_t kFinished = 5;
constexpr int32_t kWholePercent = 100;
constexpr int32_t kResolved = 1;
constexpr int32_t kNotResolved = 0;

constexpr UINT kTitleString = 61351;
constexpr UINT kNothingFoundAfterCleaningString = 61357;
constexpr UINT kNothingFoundAfterScanningString = 61367;
constexpr UINT kPluginsToCleanString = 61372;
constexpr UINT kProtectorFoundString = 61384;

// What the walks over the kept result put in place of a missing browser or id.
constexpr char16_t kMissing[] = u"null";

}  // namespace

// Goes back to the state before a first scan, in which the last scan counts as successful.
// Observers are not told.
int32_t ScanBrowsers::Init() {
  const crt::RecursiveMutexLock guard(lock_);
  state_ = kNotStarted;
  toClean_ = 0;
  ignoredBad_ = 0;
  total_ = 0;
  protectorsFound_ = false;
  lastScanSucceeded_ = true;
  result_ = JsonTree();
  return ERROR_SUCCESS;
}

int32_t ScanBrowsers::Start() {
  // Returns without waiting for the scan, so the success below says nothing about its outcome;
  // that shows in the state and the counters.
  Rescan(browsercleanup::kClientSmartScan, true);
  return ERROR_SUCCESS;
}

// A running scan cannot be interrupted: Stop, Pause and Resume report success and change nothing.
int32_t ScanBrowsers::Stop() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::Pause() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::Resume() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::IssueCount() {
  const crt::RecursiveMutexLock guard(lock_);
  // All protectors together make one issue: three add-ons to clean and two protectors give 4.
  return toClean_ + (protectorsFound_ ? 1 : 0);
}

int32_t ScanBrowsers::GetStatus(SmartScanStatus& status) {
  const crt::RecursiveMutexLock guard(lock_);
  status.state = state_;
  // Fixed, also while a scan runs, so only the state tells whether it has finished.
  status.percent = kWholePercent;
  // Takes the lock a second time, which works because the mutex is recursive.
  status.issues = IssueCount();
  return ERROR_SUCCESS;
}

std::u16string ScanBrowsers::GetResultPage() { return u"res:smart_scan_result_browsers"; }

UINT ScanBrowsers::GetTitleId() { return kTitleString; }

// Follows the counters alone, so it also reads resolved right after Init, before anything was
// scanned.
int32_t ScanBrowsers::GetResolveState() { return IssueCount() == 0 ? kResolved : kNotResolved; }

int32_t ScanBrowsers::IsClean() { return GetResolveState(); }

std::u16string ScanBrowsers::VerdictText(UINT nothingFoundString) {
  // The caller's string stays only when there is neither an add-on to clean nor a protector;
  // add-ons go before protectors.
  UINT string = nothingFoundString;
  {
    const crt::RecursiveMutexLock guard(lock_);
    if (toClean_ > 0) {
      string = kPluginsToCleanString;
    } else if (protectorsFound_) {
      string = kProtectorFoundString;
    }
  }
  // Loaded after the lock is released, since only the choice depends on the counters.
  return htmlui::LanguageString(string);
}

std::u16string ScanBrowsers::GetResolveText() { return VerdictText(kNothingFoundAfterCleaningString); }

std::u16string ScanBrowsers::GetScanText() { return VerdictText(kNothingFoundAfterScanningString); }

const char16_t* ScanBrowsers::GetName() { return u"ScanBrowsers"; }

void ScanBrowsers::Resolve(const char16_t* /*item*/) {}

void ScanBrowsers::Skip() {}

void ScanBrowsers::Rescan(int32_t clientMode, bool asynchronous) {
  // Works on the shared scanner, whichever object the call was made on.
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  // A silent scan does not announce its start, though Scan still announces its end.
  if (clientMode != browsercleanup::kClientSilent) {
    scanner->SetState(kRunning, true);
  }
  if (!asynchronous) {
    scanner->Scan(clientMode);
  } else if (!PostScan(scanner, clientMode)) {
    // No task will run to end the running state, so it is ended here as a failed scan.
    scanner->SetState(kFinished, false);
  }
}

bool ScanBrowsers::PostScan(const std::shared_ptr<ScanBrowsers>& scanner, int32_t clientMode) {
  TaskPool* tasks = scanner->tasks_;
  if (tasks == nullptr) {
    return false;
  }
  try {
    // The task holds its own shared pointer, so the scanner lives at least until the scan is over.
    PostWorkerTask(*tasks, [scanner, clientMode] { scanner->Scan(clientMode); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Scans on the calling thread and, unlike Rescan, never announces the running state.
void ScanBrowsers::RunScan(int32_t clientMode) { GetScanBrowsers()->Scan(clientMode); }

void ScanBrowsers::Scan(int32_t clientMode) {
  bool succeeded = true;
  try {
    // SetResult is reached only after a complete fetch, so a failed scan leaves the earlier tree
    // and counters in place.
    SetResult(GetExtensions(clientMode));
  } catch (const std::exception&) {
    succeeded = false;
  }
  // Comes after the result is stored, so that observers told of the end find the new counters.
  SetState(kFinished, succeeded);
}

uint32_t ScanBrowsers::CheckSilently(std::u16string& summary) {
  // Unlike in Scan, a failure here goes on to the caller as an exception.
  const JsonTree tree = GetExtensions(browsercleanup::kClientSilent);
  uint32_t mask = 0;
  {
    // The snooze list is rewritten under the lock, as the snoozing does, so that neither loses the other's pairs.
    const crt::RecursiveMutexLock guard(lock_);
    mask = browsercleanup::ComputeAlertMask(tree);
  }
  // With nothing to report, the summary, the kept result and the observers are left alone.
  if (mask == 0) {
    return mask;
  }
  summary = browsercleanup::WriteJsonDocument(browsercleanup::BuildSummary(tree));
  {
    // Held over all three changes, so that no reader sees the new tree with the old state;
    // SetResult takes it again inside.
    const crt::RecursiveMutexLock guard(lock_);
    SetResult(tree);
    state_ = kFinished;
    lastScanSucceeded_ = true;
  }
  NotifyAll();
  return mask;
}

void ScanBrowsers::SetResult(const JsonTree& result) {
  const crt::RecursiveMutexLock guard(lock_);
  result_ = result;
  Recount();
}

void ScanBrowsers::SetState(int32_t state, bool succeeded) {
  {
    const crt::RecursiveMutexLock guard(lock_);
    state_ = state;
    // The start of a scan keeps the earlier outcome, and `succeeded` counts only with the finished
    // state.
    if (state == kFinished) {
      lastScanSucceeded_ = succeeded;
    }
  }
  // Called after the lock is released, so another thread can read the counters while observers are
  // being told.
  NotifyAll();
}

// Counts from zero because CountBrowserPlugins only adds. The caller holds lock_, and every change
// to result_ that can alter the counts is followed by this.
void ScanBrowsers::Recount() {
  toClean_ = 0;
  ignoredBad_ = 0;
  total_ = 0;
  if (const auto toolbars = result_.get_child_optional(u"toolbars")) {
    for (const auto& [key, browser] : *toolbars) {
      browsercleanup::CountBrowserPlugins(browser, total_, toClean_, ignoredBad_);
    }
  }
  protectorsFound_ = browsercleanup::AreProtectorsFound(result_);
}

// Gives callers a tree they can walk without the lock; later changes to the kept one do not reach
// it.
JsonTree ScanBrowsers::CopyResult() {
  const crt::RecursiveMutexLock guard(lock_);
  return result_;
}

ScanBrowsers::Counters ScanBrowsers::GetCounters() {
  const crt::RecursiveMutexLock guard(lock_);
  // Read under one lock, so the five values belong to the same moment.
  return Counters{toClean_, ignoredBad_, total_, protectorsFound_, lastScanSucceeded_};
}

void ScanBrowsers::SetIgnored(const std::u16string& browser, const std::u16string& pluginId, bool ignored) {
  {
    const crt::RecursiveMutexLock guard(lock_);
    browsercleanup::SetPluginField(browser, pluginId, u"is_ignored", ignored ? u"true" : u"false", result_);
    browsercleanup::IgnoreStore store(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    // Loading, changing and saving happen under one lock, so that two calls cannot overwrite each
    // other's keys. The store is changed even when no add-on in the tree matches.
    store.Load();
    const std::string key = browsercleanup::MakeIgnoreKey(browser, pluginId);
    if (ignored) {
      store.Insert(key);
    } else {
      store.Erase(key);
    }
    store.Save();
    Recount();
  }
  // The new mark and counters are in place before observers hear of the change.
  NotifyAll();
}

void ScanBrowsers::IgnorePlugin(const std::u16string& browser, const std::u16string& pluginId) {
  SetIgnored(browser, pluginId, true);
}

void ScanBrowsers::StopIgnoringPlugin(const std::u16string& browser, const std::u16string& pluginId) {
  SetIgnored(browser, pluginId, false);
}

void ScanBrowsers::IgnoreAll() {
  {
    const crt::RecursiveMutexLock guard(lock_);
    browsercleanup::IgnoreStore store(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    store.Load();
    // The walk runs over a copy because the visitor writes to result_, so the tree being walked
    // stays as it was.
    browsercleanup::ForEachPluginToClean(
        [&](const JsonTree& plugin) ZM_REQUIRES(lock_) {
          const std::u16string browser = TextAt(plugin, u"browser", kMissing);
          const std::u16string pluginId = TextAt(plugin, u"id", kMissing);
          // The add-on's "browser" text serves as the key under "toolbars", so the mark lands only
          // where the two are equal; the store gets its key either way.
          browsercleanup::SetPluginField(browser, pluginId, u"is_ignored", u"true", result_);
          store.Insert(browsercleanup::MakeIgnoreKey(browser, pluginId));
        },
        CopyResult());
    store.Save();
    Recount();
  }
  NotifyAll();
}

int32_t ScanBrowsers::SnoozeAll(int32_t seconds) {
  // Must be declared before the list: locals go in reverse order, so the list is saved before the
  // lock is released.
  const crt::RecursiveMutexLock guard(lock_);
  // Saved when it goes, still under the lock.
  browsercleanup::Whitelist snoozed(browsercleanup::kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
  snoozed.Load();
  browsercleanup::ForEachPluginToClean(
      [&](const JsonTree& plugin) {
        // Every add-on gets the same time. The kept tree and counters do not change, so a snoozed
        // add-on still counts as an issue.
        snoozed.Add(TextAt(plugin, u"browser", kMissing), TextAt(plugin, u"id", kMissing), seconds);
      },
      CopyResult());
  return ERROR_SUCCESS;
}

void ScanBrowsers::SetEnabled(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId,
                              bool enabled) {
  {
    const crt::RecursiveMutexLock guard(lock_);
    browsercleanup::SetPluginField(browser, pluginId, u"is_enabled", enabled ? u"true" : u"false", result_);
    Recount();
  }
  NotifyAll();
  // Sent last and outside the lock: the kept tree and the observers already have the new value,
  // whatever the service answers.
  SendEnableDisable(clientMode, browsercleanup::MakeEnableDisableData(enabled, browser, pluginId));
}

void ScanBrowsers::EnablePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId) {
  SetEnabled(clientMode, browser, pluginId, true);
}

void ScanBrowsers::DisablePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId) {
  SetEnabled(clientMode, browser, pluginId, false);
}

void ScanBrowsers::SendRemovals(int32_t clientMode, const JsonTree& items, const std::u16string& searchProviderId,
                                uint32_t resetMask) {
  // "remove" goes even when nothing matched, as an empty text.
  JsonTree data;
  data.push_back({u"remove", items});
  // Resets need both a provider and a mask. With both, and two hijacked browsers, two reset items
  // go along; with a mask of 0 only the removals are sent.
  if (!searchProviderId.empty() && resetMask != 0) {
    const JsonTree resets = browsercleanup::BuildResetList(searchProviderId, resetMask, false, {}, CopyResult());
    if (!resets.empty()) {
      data.push_back({u"reset", resets});
    }
  }
  SendCleanup(clientMode, data);
}

void ScanBrowsers::RemovePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId,
                                const std::u16string& searchProviderId, uint32_t resetMask) {
  // Not const, because ForEachPluginWithId hands out add-ons that can be changed; the visitor here
  // only reads them.
  JsonTree copy = CopyResult();
  JsonTree items;
  browsercleanup::ForEachPluginWithId(
      [&](const JsonTree& plugin) {
        // An add-on named by its id is removed whatever its rating or ignore mark, whereas
        // RemoveAll takes only those to clean.
        items.push_back({u"", browsercleanup::MakePluginRemovalItem(plugin)});
      },
      copy, browser, pluginId);
  SendRemovals(clientMode, items, searchProviderId, resetMask);
}

void ScanBrowsers::RemoveAll(int32_t clientMode, const std::u16string& searchProviderId, uint32_t resetMask) {
  JsonTree items;
  browsercleanup::ForEachPluginToClean(
      [&](const JsonTree& plugin) {
        items.push_back({u"", browsercleanup::MakePluginRemovalItem(plugin)});
      },
      CopyResult());
  SendRemovals(clientMode, items, searchProviderId, resetMask);
}

void ScanBrowsers::ResetBrowser(int32_t clientMode, const std::u16string& browser,
                                const std::u16string& searchProviderId, uint32_t resetMask) {
  // Without a provider or a mask there is nothing to reset, and no request is sent.
  if (searchProviderId.empty() || resetMask == 0) {
    return;
  }
  JsonTree data;
  // An empty tree is enough, since BuildResetList does not read it for a single browser.
  data.push_back({u"reset", browsercleanup::BuildResetList(searchProviderId, resetMask, true, browser, {})});
  SendCleanup(clientMode, data);
}

void ScanBrowsers::RemoveProtectors(int32_t clientMode) {
  const JsonTree copy = CopyResult();
  JsonTree items;
  if (const auto protectors = copy.get_child_optional(u"protectorinfos")) {
    for (const auto& [key, protector] : *protectors) {
      items.push_back({u"", browsercleanup::MakeProtectorRemovalItem(protector)});
    }
  }
  JsonTree data;
  // Sent even when the kept result has no protectors, with an empty list.
  data.push_back({u"remove", items});
  SendCleanup(clientMode, data);
}

// Returns a tree with the ignore marks set, or throws a std::runtime_error when the request fails,
// the reply is not JSON or the service reports that loading failed. It leaves result_ alone;
// storing is up to the caller.
JsonTree ScanBrowsers::GetExtensions(int32_t clientMode) {
  std::u16string reply;
  if (browsercleanup::SendRequest(core_, clientMode, browsercleanup::kGetExtensionsCommand, {}, {}, reply) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("Failed to receive data from service");
  }
  JsonTree tree = browsercleanup::ReadJsonDocument(reply);
  // Only the exact text "false" is a failure; a reply without this field passes.
  if (browsercleanup::TextAt(tree, u"Results.LoadExtensions") == u"false") {
    throw std::runtime_error("Failed to load extensions");
  }
  browsercleanup::IgnoreStore ignored(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
  {
    // The lock keeps SetIgnored and IgnoreAll from rewriting the store during the load. Marking
    // needs none, as the tree is still local.
    const crt::RecursiveMutexLock guard(lock_);
    ignored.Load();
  }
  browsercleanup::MarkAndSortPlugins(tree, ignored);
  return tree;
}

// Throws when the request fails or the reply is not JSON; a readable reply goes on to
// CheckCleanupReply.
void ScanBrowsers::SendCleanup(int32_t clientMode, const JsonTree& cleanupData) {
  std::u16string reply;
  if (browsercleanup::SendRequest(core_, clientMode, browsercleanup::kCleanupCommand, u"cleanupdata", cleanupData,
                                  reply) != ERROR_SUCCESS) {
    throw std::runtime_error("Unable to receive extensions from service");
  }
  browsercleanup::CheckCleanupReply(browsercleanup::ReadJsonDocument(reply));
}

void ScanBrowsers::SendEnableDisable(int32_t clientMode, const JsonTree& enableDisableData) {
  std::u16string reply;
  // Neither the result nor the reply is looked at, so unlike SendCleanup this does not report a
  // failed request.
  browsercleanup::SendRequest(core_, clientMode, browsercleanup::kCleanupCommand, u"enabledisabledata",
                              enableDisableData, reply);
}

void ScanBrowsers::ReportChanges(int32_t clientMode, const JsonTree& changeData) {
  JsonTree changes = changeData;
  {
    const crt::RecursiveMutexLock guard(lock_);
    if (const auto backendData = result_.get_child_optional(u"backenddata")) {
      // The data from the last scan goes back with the changes and replaces an entry of that name
      // in them.
      changes.put_child(u"backenddata", *backendData);
    }
  }
  std::u16string reply;
  browsercleanup::SendRequest(core_, clientMode, browsercleanup::kReportChangesCommand, u"changedata", changes, reply);
}

std::shared_ptr<ScanBrowsers> GetScanBrowsers() {
  // Made on the first call, which the language keeps to one thread, and held until the program
  // ends, so every caller shares the same scanner.
  static const std::shared_ptr<ScanBrowsers> scanner = std::make_shared<ScanBrowsers>();
  return scanner;
}

}  // namespace bcu
