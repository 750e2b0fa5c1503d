// The clean-up page's commands: ignoring, enabling and disabling an add-on, removing or dismissing the protector,
// rescanning and opening the engine's log run at once; removing add-ons and resetting browsers go through the
// reset-settings dialog, whose thread runs the scanner's work, and are recorded by what the dialog reports when it
// closes. The scanner's other work runs on the application's workers; each task and each dialog action holds its
// own copies and a share of the scanner.

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browsercleanup/BrowserCleanupFrame.h"
#include "browsercleanup/ClientData.h"
#include "browsercleanup/ResultModel.h"
#include "browsercleanup/ScanBrowsers.h"
#include "engine/PathHelpers.h"
#include "fs/Directories.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "shell/Shell.h"
#include "win32/WindowStyles.h"

namespace bcu {

namespace {

using browsercleanup::JsonTree;
using browsercleanup::ResetDialogOutcome;
using browsercleanup::TextAt;

// "change_type" of a recorded change.
constexpr int kRemoved = 0;
constexpr int kDisabled = 1;
constexpr int kEnabled = 2;

// The scanner's state while it scans.
constexpr int32_t kScanning = 1;

// Starts with a backslash because it is appended to the folder path as it is.
constexpr char16_t kLogFile[] = u"\\log\\Zemro-Browser-Cleanup.log";

// The attribute of the nearest element above the clicked one that has it; empty when none has.
std::u16string AttributeAbove(HELEMENT target, const char* name) {
  // For "plugin_id" the selector is "[plugin_id]"; the search starts at the parent of the clicked
  // element.
  const htmlayout::dom::element holder =
      htmlayout::dom::element(target).parent().find_nearest_parent((std::string("[") + name + "]").c_str());
  const char16_t* value = holder.is_valid() ? holder.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

// The child of that key, made when missing; keys are never read as paths, so a browser's key cannot reach
// another node.
JsonTree& ChildOf(JsonTree& tree, const std::u16string& key) {
  const auto found = tree.find(key);
  return found != tree.not_found() ? found->second : tree.push_back({key, JsonTree()})->second;
}

// Only the dialog's ratings 1 and 2 offer a new search provider with a removal.
bool OffersSearchProviders(int32_t rating) { return rating == 1 || rating == 2; }

// The tree is taken by value because the walk hands out changeable nodes. If several add-ons
// match, the last one's rating counts; a missing or unreadable rating gives 0, which offers no
// search provider.
int32_t RatingOf(JsonTree tree, const std::u16string& browser, const std::u16string& pluginId) {
  int32_t rating = 0;
  browsercleanup::ForEachPluginWithId(
      [&rating](JsonTree& plugin) { rating = browsercleanup::ReadInteger(TextAt(plugin, u"rating")).value_or(0); },
      tree, browser, pluginId);
  return rating;
}

// Stored as changedata, global, rule_id. There is one place for it, so a later dialog of the same
// visit replaces the earlier id, and an empty id leaves it alone.
void RecordRuleId(JsonTree& record, const JsonTree& result) {
  const std::u16string ruleId = TextAt(result, u"backenddata.rule_id");
  if (!ruleId.empty()) {
    ChildOf(ChildOf(ChildOf(record, u"changedata"), u"global"), u"rule_id").data() = ruleId;
  }
}

// One value is kept for each browser: a second choice in the same visit overwrites the first,
// unlike the add-on changes, which are appended.
void RecordSearchProvider(JsonTree& record, const std::u16string& browser, const std::u16string& searchProviderId) {
  JsonTree& browsers = ChildOf(ChildOf(record, u"changedata"), u"browsers");
  ChildOf(ChildOf(ChildOf(browsers, browser), u"properties"), u"search_provider_id").data() = searchProviderId;
}

// The chosen provider for every hijacked browser the reset covers; nothing without a provider or a mask.
void RecordResetProviders(JsonTree& record, const ResetDialogOutcome& outcome, const JsonTree& result) {
  if (outcome.elementsToReset == 0 || outcome.searchProviderId.empty()) {
    return;
  }
  // The list is built only to learn which browsers the mask covers; nothing is reset here, and
  // just the browser of each entry is used.
  const JsonTree resets = browsercleanup::BuildResetList(
      outcome.searchProviderId, static_cast<uint32_t>(outcome.elementsToReset), false, u"", result);
  for (const auto& [unused, reset] : resets) {
    RecordSearchProvider(record, TextAt(reset, u"browser"), outcome.searchProviderId);
  }
}

}  // namespace

bool BrowserCleanupFrame::OnCommand(std::u16string_view name, HELEMENT /*element*/, HELEMENT target) {
  if (name == u"ignore_plugin" || name == u"stop_ignore_plugin" || name == u"enable_plugin" ||
      name == u"disable_plugin") {
    ChangePluginState(name, target);
  } else if (name == u"remove_plugin") {
    RemovePlugin(target);
  } else if (name == u"reset_browser") {
    ResetBrowser(target);
  } else if (name == u"remove_protector") {
    RemoveProtectors();
  } else if (name == u"ignore_protector") {
    IgnoreProtector(target);
  } else {
    return false;
  }
  return true;
}

// "behavior:BrowserCleanupFrame:remove_all:Page" has "Page" in parts[3] and removes for the page's
// client. Without a fourth part the silent client is used, even while the page is open, because
// the mode comes from the command and not from mode_.
bool BrowserCleanupFrame::OnHtmCommand(ZmHtm_Command& command) {
  const std::vector<std::u16string>& parts = command.Tokens();
  if (parts.size() < 3) {
    return false;
  }
  if (parts[2] == u"remove_all") {
    RemoveAll(ClientMode(parts.size() > 3 ? parts[3] : std::u16string()));
  } else if (parts[2] == u"reload") {
    Reload();
  } else if (parts[2] == u"show_logfile") {
    ShowLogFile();
  } else {
    return false;
  }
  return true;
}

// Both ids come from the elements around the click; a click outside a row or an entry finds none
// and changes nothing.
void BrowserCleanupFrame::ChangePluginState(std::u16string_view word, HELEMENT target) {
  const std::u16string pluginId = AttributeAbove(target, "plugin_id");
  const std::u16string browser = AttributeAbove(target, "browser_id");
  if (pluginId.empty() || browser.empty()) {
    return;
  }
  // Recorded here and not in the task, because changes_ has no lock and is used on the UI thread.
  if (word == u"enable_plugin" || word == u"disable_plugin") {
    AppendPluginChange(changes_, browser, pluginId, word == u"enable_plugin" ? kEnabled : kDisabled);
  }
  // The client mode is worked out now, as mode_ may already be cleared by detached when the worker
  // gets to the task.
  PostToWorker(
      [scanner = GetScanBrowsers(), command = std::u16string(word), browser, pluginId, clientMode = ClientMode(mode_)] {
        try {
          if (command == u"ignore_plugin") {
            scanner->IgnorePlugin(browser, pluginId);
          } else if (command == u"stop_ignore_plugin") {
            scanner->StopIgnoringPlugin(browser, pluginId);
          } else if (command == u"enable_plugin") {
            scanner->EnablePlugin(clientMode, browser, pluginId);
          } else {
            // Only "disable_plugin" is left here, as OnCommand passes no word other than the four.
            scanner->DisablePlugin(clientMode, browser, pluginId);
          }
        } catch (const std::exception&) {
          // The page shows the scanner's state at its next change.
        }
      });
}

// For chrome the record is added under changedata, browsers, chrome, extensions. Every call
// appends one, so disabling and then enabling an add-on leaves two records, with the types "1" and
// "2", in the order of the clicks.
void BrowserCleanupFrame::AppendPluginChange(JsonTree& target, const std::u16string& browser,
                                             const std::u16string& pluginId, int changeType) {
  JsonTree record;
  record.put(u"browser", browser);
  record.put(u"id", pluginId);
  // The type is written as a single digit, so this works only for values from 0 to 9.
  record.put(u"change_type", std::u16string(1, static_cast<char16_t>(u'0' + changeType)));
  JsonTree& browsers = ChildOf(ChildOf(target, u"changedata"), u"browsers");
  // The empty key makes the record an unnamed child, which is how the tree holds the elements of a
  // list.
  ChildOf(ChildOf(browsers, browser), u"extensions").push_back({u"", record});
}

void BrowserCleanupFrame::RemovePlugin(HELEMENT target) {
  const std::u16string pluginId = AttributeAbove(target, "plugin_id");
  const std::u16string browser = AttributeAbove(target, "browser_id");
  if (pluginId.empty() || browser.empty()) {
    return;
  }
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  // One copy serves the dialog and the records made after it, so both speak of the same state
  // although the removal and the rescan change the scanner's own result meanwhile.
  const JsonTree result = scanner->CopyResult();
  // Both conditions are needed. With a rating of 2 but no hijacked browser this is false: the
  // dialog lists no providers, the removal gets an empty mask, and no provider is recorded.
  const bool listSearchProviders =
      OffersSearchProviders(RatingOf(result, browser, pluginId)) && browsercleanup::IsAnyBrowserHijacked(result);
  const int32_t clientMode = ClientMode(mode_);
  const ResetDialogOutcome outcome =
      runResetDialog_({result, browsercleanup::BuildSummary(result), u"status_remove", listSearchProviders,
                       [scanner, clientMode, browser, pluginId, listSearchProviders](
                           const std::u16string& searchProviderId, uint32_t elementsToReset) {
                         // This action works with its captured copies and leaves changes_ alone;
                         // the records are made below, after the dialog has returned.
                         scanner->RemovePlugin(clientMode, browser, pluginId, searchProviderId,
                                               listSearchProviders ? elementsToReset : 0);
                         ScanBrowsers::Rescan(clientMode, true);
                       }});
  // There are three outcomes: a page that never appeared records nothing, one closed without
  // starting records only the rule id, and a started clean-up also records and counts the removal.
  if (!outcome.pageShown) {
    return;
  }
  RecordRuleId(changes_, result);
  if (!outcome.cleanupStarted) {
    return;
  }
  AppendPluginChange(changes_, browser, pluginId, kRemoved);
  ++pluginsCleaned_;
  if (listSearchProviders) {
    RecordResetProviders(changes_, outcome, result);
  }
}

void BrowserCleanupFrame::ResetBrowser(HELEMENT target) {
  const std::u16string browser = AttributeAbove(target, "browser_id");
  if (browser.empty()) {
    return;
  }
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  const JsonTree result = scanner->CopyResult();
  const int32_t clientMode = ClientMode(mode_);
  // The page's name is built from the browser's key, such as "firefox_reset". The search providers
  // are offered in every case, whether the browser is hijacked or not.
  const ResetDialogOutcome outcome = runResetDialog_(
      {result, browsercleanup::BuildSummary(result), browser + u"_reset", true,
       [scanner, clientMode, browser](const std::u16string& searchProviderId, uint32_t elementsToReset) {
         scanner->ResetBrowser(clientMode, browser, searchProviderId, elementsToReset);
       }});
  if (!outcome.pageShown) {
    return;
  }
  RecordRuleId(changes_, result);
  // The provider is recorded for this browser directly, without looking at the mask. The count of
  // cleaned add-ons stays as it is, since a reset is no removal of a listed add-on.
  if (outcome.cleanupStarted) {
    RecordSearchProvider(changes_, browser, outcome.searchProviderId);
  }
}

// Shared by the page's remove-all, the smart scan and the silent client. The client mode decides
// where the changes are recorded, whether protectors are removed as well, whether a rescan follows
// and when the report is sent.
void BrowserCleanupFrame::RemoveAll(int32_t clientMode) {
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  const JsonTree result = scanner->CopyResult();
  // Emptied on every call, so the silent record covers one run only and a later report cannot
  // repeat the changes of an earlier one.
  silentChanges_.clear();
  JsonTree& record = clientMode == browsercleanup::kClientSilent ? silentChanges_ : changes_;
  const ResetDialogOutcome outcome = runResetDialog_(
      {result, browsercleanup::BuildSummary(result), u"status_remove_all", browsercleanup::IsAnyBrowserHijacked(result),
       [scanner, clientMode](const std::u16string& searchProviderId, uint32_t elementsToReset) {
         // Only the silent client removes protectors here, and it does so before the add-ons; on
         // the page that is a command of its own.
         if (clientMode == browsercleanup::kClientSilent) {
           try {
             if (scanner->GetCounters().protectorsFound) {
               scanner->RemoveProtectors(clientMode);
             }
           } catch (const std::exception&) {
             // The add-ons go all the same.
           }
         }
         scanner->RemoveAll(clientMode, searchProviderId, elementsToReset);
         if (clientMode != browsercleanup::kClientSilent) {
           ScanBrowsers::Rescan(clientMode, true);
         }
       }});
  if (outcome.pageShown) {
    RecordRuleId(record, result);
  }
  if (outcome.pageShown && outcome.cleanupStarted) {
    // Walks the copy made before the dialog, because by now the scanner's own result may no longer
    // list the removed add-ons.
    browsercleanup::ForEachPluginToClean(
        [this, &record](const JsonTree& plugin) {
          // An add-on without a browser or an id is still recorded, with the text "null" in place
          // of the missing value, and is counted like the others.
          AppendPluginChange(record, TextAt(plugin, u"browser", u"null"), TextAt(plugin, u"id", u"null"), kRemoved);
          ++pluginsCleaned_;
        },
        result);
    RecordResetProviders(record, outcome, result);
  }
  // The silent record is sent at once because detached reports only changes_. This happens even
  // when the user closed the dialog; the record is then empty or holds just the rule id.
  if (clientMode == browsercleanup::kClientSilent) {
    PostToWorker([scanner, changes = silentChanges_] {
      try {
        scanner->ReportChanges(browsercleanup::kClientSilent, changes);
      } catch (const std::exception&) {
        // The service misses this report; nothing else depends on it.
      }
    });
  }
}

void BrowserCleanupFrame::RemoveProtectors() {
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  // Set before the task is posted, so that the state already says scanning while the worker is
  // still removing.
  scanner->SetState(kScanning, true);
  // The task shares the flag and does not use the frame, which may be gone by the time it runs. A
  // failed removal does not end the task: the flag is set and the rescan asked for all the same.
  PostToWorker([scanner, clientMode = ClientMode(mode_), handled = protectorHandled_] {
    try {
      scanner->RemoveProtectors(clientMode);
    } catch (const std::exception&) {
      // The rescan shows what is left.
    }
    // Before the rescan tells the page, so that the page it renders keeps the warning hidden.
    *handled = true;
    ScanBrowsers::Rescan(clientMode, false);
  });
}

// The flag must be set before Update, because the render that follows reads it to decide whether
// the warning is shown. The scanner is told nothing, so a protector that is still there is warned
// of again after a reload or on the next visit.
void BrowserCleanupFrame::IgnoreProtector(HELEMENT target) {
  *protectorHandled_ = true;
  htmlayout::dom::element warned = htmlayout::dom::element(target).parent().find_nearest_parent("[protectorfound]");
  if (warned.is_valid()) {
    warned.remove_attribute("protectorfound");
  }
  // Removing the attribute changes only the element around the click; the broadcast lets the
  // render replace the body's "protector" status as well.
  Update();
}

// Clearing the flag lets a protector that was dismissed earlier show up again if the new scan
// still finds it.
void BrowserCleanupFrame::Reload() {
  *protectorHandled_ = false;
  // Every mode other than "Page" rescans as the smart scan, also an empty one, which ClientMode
  // would take for the silent client.
  ScanBrowsers::Rescan(mode_ == u"Page" ? browsercleanup::kClientPage : browsercleanup::kClientSmartScan, true);
}

void BrowserCleanupFrame::ShowLogFile() {
  const std::u16string path = GetZemroAppDataFolder() + kLogFile;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing log, or a folder of that name, makes the command do nothing; otherwise the shell
  // opens it with the program registered for its type.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ShellExecuteW(nullptr, u"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

}  // namespace bcu
