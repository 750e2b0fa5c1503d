#pragma once

// The browser clean-up page and the browsers step of the smart scan: one behaviour object, attached to the page's
// frame element, that renders the scanner's result from the page's own templates and shows the scanner's state
// through attributes the page's style sheet reads. It watches the scanner; the scanner may tell it of changes on
// any thread, so it only broadcasts, and every page element subscribed to the clean-up's group re-renders on the
// UI thread. The argument the application's command hands it is kept for its next use, and the commands it is
// handed are recorded. Removals and resets go through the reset-settings dialog, which the user confirms.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "browsercleanup/BrowserCleanupHost.h"
#include "browsercleanup/IObserver.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/ResetDialogRun.h"
#include "hlengine/DomElement.h"

class ZmAppContext;

namespace bcu {

using browsercleanup::JsonTree;

class BrowserCleanupFrame : public ZmBehav, public IObserver {
 public:
  // Registers "BrowserCleanupFrame".
  BrowserCleanupFrame(ZmAppContext& context, browsercleanup::BrowserCleanupHost& host);
  ~BrowserCleanupFrame();
  BrowserCleanupFrame(const BrowserCleanupFrame&) = delete;
  BrowserCleanupFrame& operator=(const BrowserCleanupFrame&) = delete;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  // "remove_all", "reload" and "show_logfile" as "behavior:BrowserCleanupFrame:<verb>[:<mode>]".
  bool OnHtmCommand(ZmHtm_Command& command) override;
  // The page's clicks on add-on rows, browser entries and the protector warning; true for every word of the page,
  // also when the click was outside the row or entry it needs.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  // Any thread: only broadcasts the clean-up's group.
  void Update() override;

  // UI thread: fills the page from a copy of the scanner's result, then the status.
  void Render(HELEMENT element);
  void UpdateStatus(HELEMENT element);
  // Fills the element and its "[bclbinding]" descendants from the node; `key` is the node's own key.
  static void ApplyBindings(const htmlayout::dom::element& element, const std::u16string& key, const JsonTree& node);
  // "<browser_id>:<plugin_id>" of every expanded add-on row inside the container.
  static std::set<std::u16string> CollectExpandedPlugins(const htmlayout::dom::element& container);
  // The scanner's client mode for a page mode: the smart scan's, the page's, else the silent check's.
  static int32_t ClientMode(const std::u16string& mode);

  void SetPendingArgument(const std::u16string& argument) { pendingArgument_ = argument; }
  const std::u16string& PendingArgument() const { return pendingArgument_; }

  // Records the command's text ("word:a:b") and removes every add-on to clean through the dialog, for the
  // silent check's client; a command is never lost, so true.
  bool HandleCommand(ZmHtm_Command& command);
  const std::vector<std::u16string>& HandledCommands() const { return handled_; }

  const std::u16string& Mode() const { return mode_; }
  // What the user changed during this visit, reported when the page goes.
  const JsonTree& Changes() const { return changes_; }
  // What the last remove-all outside the page and the smart scan reported at once.
  const JsonTree& SilentChanges() const { return silentChanges_; }
  int32_t PluginsCleaned() const { return pluginsCleaned_; }
  // Tests answer the dialog in place of the user.
  void SetResetDialogRunner(browsercleanup::ResetDialogRunner runner) { runResetDialog_ = std::move(runner); }
  int32_t TotalPlugins() const { return totalPlugins_; }
  int32_t PluginsToClean() const { return pluginsToClean_; }

 private:
  // Clones the browser template with its add-on rows into the container; adds the browser's counts.
  void RenderBrowser(const std::u16string& key, JsonTree& browser, const htmlayout::dom::element& browserTemplate,
                     const htmlayout::dom::element& pluginTemplate, const std::set<std::u16string>& expanded,
                     htmlayout::dom::element& container);
  static void RenderProtectors(HELEMENT element, const JsonTree& result);
  void ResetVisit();
  // Ignoring, enabling and disabling run on a worker; enabling and disabling are recorded.
  void ChangePluginState(std::u16string_view word, HELEMENT target);
  static void AppendPluginChange(JsonTree& record, const std::u16string& browser, const std::u16string& pluginId,
                                 int changeType);
  // The dialog commands: a removal of one add-on, a browser's reset, and the removal of every add-on to clean in
  // the client mode given.
  void RemovePlugin(HELEMENT target);
  void ResetBrowser(HELEMENT target);
  void RemoveAll(int32_t clientMode);
  void RemoveProtectors();
  void IgnoreProtector(HELEMENT target);
  void Reload();
  // The engine's clean-up log, when there is one.
  static void ShowLogFile();
  // Dropped when no worker can start.
  void PostToWorker(std::function<void()> task);

  ZmAppContext& context_;
  // The protector warning was dismissed or the protector removed: cleared on attach and reload, set by the commands
  // (the removal's worker holds a share), read while rendering.
  std::shared_ptr<std::atomic<bool>> protectorHandled_ = std::make_shared<std::atomic<bool>>(false);
  std::u16string mode_;
  JsonTree changes_;
  JsonTree silentChanges_;
  browsercleanup::ResetDialogRunner runResetDialog_;
  int32_t totalPlugins_ = 0;
  int32_t pluginsToClean_ = 0;
  int32_t pluginsCleaned_ = 0;
  std::u16string pendingArgument_;
  std::vector<std::u16string> handled_;
};

}  // namespace bcu
