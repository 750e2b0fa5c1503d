/*
 * Turns the scanner's result into page elements by cloning the page's templates and filling their
 * bindings. attached gives the scanner its engine and tasks, registers for its changes and renders
 * once. After that a change travels from Update through a broadcast to OnChannelNotify and Render,
 * which rebuilds the lists and then sets the status attributes. The counts and the recorded
 * changes belong to one visit: attached clears them, rendering and the commands fill them, and
 * detached reports and saves them.
 */
#include "browsercleanup/BrowserCleanupFrame.h"

#include <array>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "browsercleanup/CleanupCounters.h"
#include "browsercleanup/ClientData.h"
#include "browsercleanup/ResultModel.h"
#include "browsercleanup/ScanBrowsers.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "htmlui/ProgramIcons.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "tools/UrlEncode.h"
#include "tools/patchmgmt/LocalAbsolutePath.h"
#include "win32/Messages.h"

namespace bcu {

namespace {

using browsercleanup::TextAt;
using htmlayout::dom::element;

// Behaviour events only.
constexpr UINT kSubscription = 256;
// The scanner's state while it scans.
constexpr int32_t kScanning = 1;

constexpr std::u16string_view kFrameId = u"browser_cleanup_frame";

// The language texts of the browsers the page names itself.
struct BrowserName {
  std::u16string_view key;
  UINT text;
};
// A browser whose key is not listed here keeps whatever "browsername" the scan result gives it.
constexpr std::array<BrowserName, 3> kBrowserNames = {{{u"chrome", 61388}, {u"firefox", 61387}, {u"iexplorer", 61386}}};

constexpr std::array<std::u16string_view, 6> kIconExtensions = {u".png", u".jpg", u".jpeg", u".gif", u".bmp", u".ico"};

// Folds only A to Z, so the answer does not depend on the user's locale; other letters must match
// exactly.
bool EqualIgnoringCase(std::u16string_view left, std::u16string_view right) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  if (left.size() != right.size()) {
    return false;
  }
  for (size_t i = 0; i < left.size(); ++i) {
    if (lower(left[i]) != lower(right[i])) {
      return false;
    }
  }
  return true;
}

// Only a local file of one of the image kinds: no reply can make the page touch a share or a device.
bool IsUsableIcon(const std::u16string& path) {
  // The last dot decides: "C:\icons\a.PNG" gives ".PNG" and passes, while "C:\a.b\icon" gives
  // ".b\icon", which matches no image kind. The local path test has to come before
  // GetFileAttributesW, because asking for the attributes of a share would already contact it.
  const size_t dot = path.rfind(u'.');
  if (path.empty() || dot == std::u16string::npos || !patchmgmt::IsLocalAbsolutePath(crt::Utf16ToUtf8(path))) {
    return false;
  }
  const std::u16string_view extension = std::u16string_view(path).substr(dot);
  bool image = false;
  for (const std::u16string_view known : kIconExtensions) {
    image = image || EqualIgnoringCase(extension, known);
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return image && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The page's own element of the main window, and the body above it that shows the page's panels.
element FrameBody(const element& frame) {
  return frame.is_valid() ? frame.parent().find_nearest_parent("body") : element();
}

// Items are split at ","; source and target at any run of "-" and ">".
struct Binding {
  std::u16string source;
  std::u16string target;
};
// "key->browser_id,browsername" gives two bindings: source "key" with target "browser_id", and
// source "browsername" with an empty target, which means the element's text. Since a single "-"
// also separates, a target cannot contain one: "id->data-id" ends up with the target "data".
std::vector<Binding> ParseBindings(std::u16string_view text) {
  std::vector<Binding> bindings;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(u',', start), text.size());
    const std::u16string_view item = text.substr(start, comma - start);
    // Without a further comma this moves past the end of the text and ends the loop; empty items,
    // as after a trailing comma, are skipped.
    start = comma + 1;
    if (item.empty()) {
      continue;
    }
    const size_t separator = item.find_first_of(u"->");
    Binding binding{std::u16string(item.substr(0, separator)), {}};
    if (separator != std::u16string_view::npos) {
      const size_t target = item.find_first_not_of(u"->", separator);
      const std::u16string_view rest = target == std::u16string_view::npos ? u"" : item.substr(target);
      binding.target = std::u16string(rest.substr(0, rest.find_first_of(u"->")));
    }
    bindings.push_back(std::move(binding));
  }
  return bindings;
}

void ApplyBindingsTo(element& bound, const std::u16string& key, const JsonTree& node) {
  const char16_t* text = bound.get_attribute("bclbinding");
  if (text == nullptr || *text == u'\0') {
    return;
  }
  for (const Binding& binding : ParseBindings(text)) {
    // The source "key" stands for the node's own name, which is not among its values, so a field
    // called "key" inside the node cannot be bound.
    const std::u16string value = EqualIgnoringCase(binding.source, u"key") ? key : TextAt(node, binding.source);
    if (binding.target.empty()) {
      bound.set_text(value.c_str(), value.size());
    } else {
      bound.set_attribute(crt::Utf16ToUtf8(binding.target).c_str(), value.c_str());
    }
  }
}

// The clone loses the template's id; otherwise the next lookup by id could find a clone in place
// of the template.
element CloneTemplate(const element& source) {
  element clone = source.clone();
  clone.remove_attribute("id");
  return clone;
}

void ShowIcon(element& row, const JsonTree& plugin) {
  const std::u16string icon = TextAt(plugin, u"icon_url");
  // Without a usable icon the row keeps the image that its template has.
  element image = IsUsableIcon(icon) ? row.find_first(".iconimg") : element();
  if (image.is_valid()) {
    image.set_attribute("src", (u"file:///" + UrlEncode(icon, false)).c_str());
  }
}

}  // namespace

// The host is captured by reference and asked for its icons each time the dialog runs, so it must
// outlive this object.
BrowserCleanupFrame::BrowserCleanupFrame(ZmAppContext& context, browsercleanup::BrowserCleanupHost& host)
    : ZmBehav("BrowserCleanupFrame", kSubscription),
      context_(context),
      runResetDialog_([&host](const browsercleanup::ResetDialogRequest& request) {
        return browsercleanup::RunResetDialog(request, host.Icons().ForSize(ICON_BIG),
                                              host.Icons().ForSize(ICON_SMALL));
      }) {}

// The scanner outlives every page; it must not keep telling a frame that is gone.
BrowserCleanupFrame::~BrowserCleanupFrame() { GetScanBrowsers()->Detach(this); }

// The comparison is exact. An empty mode, as after detached or when the frame element has no
// "mode", counts as the silent client.
int32_t BrowserCleanupFrame::ClientMode(const std::u16string& mode) {
  if (mode == u"SmartScan") {
    return browsercleanup::kClientSmartScan;
  }
  return mode == u"Page" ? browsercleanup::kClientPage : browsercleanup::kClientSilent;
}

// The pending argument, the handled commands and silentChanges_ are left alone, so they carry over
// from one visit to the next.
void BrowserCleanupFrame::ResetVisit() {
  totalPlugins_ = 0;
  pluginsToClean_ = 0;
  pluginsCleaned_ = 0;
  *protectorHandled_ = false;
  mode_.clear();
  changes_.clear();
}

void BrowserCleanupFrame::attached(HELEMENT element) {
  ResetVisit();
  // The mode is written on the frame element in the main window and copied to the behaviour's own
  // element. It is read after ResetVisit, which would clear it again.
  const htmlayout::dom::element source = GetElementByIdInWindow(context_.MainWindowHandle(), kFrameId);
  if (const char16_t* mode = source.is_valid() ? source.get_attribute("mode") : nullptr) {
    mode_ = mode;
    htmlayout::dom::element(element).set_attribute("mode", mode_.c_str());
  }
  // Subscribed before the scanner knows this observer, so that a change it tells of right after
  // Attach already reaches the page.
  SubscribeToNotification(AppEvent::kBrowserCleanupChanged, element);
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  // The page may come before any smart scan: the scanner asks the engine the application is connected to now.
  scanner->UseEngine(context_.Core());
  // The engine and the tasks are set before Attach and Rescan, so the scan started below has both.
  scanner->UseTasks(&context_.Tasks());
  scanner->Attach(this);
  // Only the page starts a scan of its own; in the other modes the result the scanner already
  // holds is shown.
  if (mode_ == u"Page") {
    ScanBrowsers::Rescan(browsercleanup::kClientPage, true);
  }
  Render(element);
}

void BrowserCleanupFrame::detached(HELEMENT element) {
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  scanner->Detach(this);
  // Unlike ClientMode, this treats every mode except "SmartScan" as the page, so a visit without a
  // mode is not reported as the silent check's.
  const int32_t clientMode = mode_ == u"SmartScan" ? browsercleanup::kClientSmartScan : browsercleanup::kClientPage;
  // The task takes a copy of the changes, because the members are cleared right below, possibly
  // before the worker runs.
  PostToWorker([scanner, clientMode, changes = changes_] { scanner->ReportChanges(clientMode, changes); });
  mode_.clear();
  changes_.clear();
  // The first two numbers come from the last render; the third counts the removals started during
  // this visit.
  browsercleanup::CleanupCounters{totalPlugins_, pluginsToClean_, pluginsCleaned_}.Save();
  ZmBehav::detached(element);
}

void BrowserCleanupFrame::PostToWorker(std::function<void()> task) {
  try {
    PostWorkerTask(context_.Tasks(), std::move(task));
  } catch (const std::system_error&) {
    // The engine misses this one; the page goes on.
  }
}

void BrowserCleanupFrame::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kBrowserCleanupChanged) {
    Render(element);
  }
}

void BrowserCleanupFrame::Update() { context_.BroadcastNotification(AppEvent::kBrowserCleanupChanged, 0); }

void BrowserCleanupFrame::Render(HELEMENT element) {
  const htmlayout::dom::element pluginTemplate = GetElementByIdInSameWindowOf(element, u"template_plugin");
  const htmlayout::dom::element browserTemplate = GetElementByIdInSameWindowOf(element, u"template_browser");
  htmlayout::dom::element container = GetElementByIdInSameWindowOf(element, u"browsers");
  // Without both templates and the container nothing is drawn, and the status attributes keep
  // their old values too.
  if (!pluginTemplate.is_valid() || !browserTemplate.is_valid() || !container.is_valid()) {
    return;
  }
  // The expanded rows must be collected before the container is emptied, since their state is kept
  // nowhere but in the page's elements.
  const std::set<std::u16string> expanded = CollectExpandedPlugins(container);
  container.set_text(u"");
  JsonTree result = GetScanBrowsers()->CopyResult();
  // Each render counts from zero and RenderBrowser adds to the sums, so repeated renders do not
  // add up. pluginsCleaned_ is not touched, because it counts over the whole visit.
  totalPlugins_ = 0;
  pluginsToClean_ = 0;
  if (const auto browsers = result.get_child_optional(u"toolbars")) {
    for (auto& [key, browser] : *browsers) {
      RenderBrowser(key, browser, browserTemplate, pluginTemplate, expanded, container);
    }
  }
  RenderProtectors(element, result);
  UpdateStatus(element);
  htmlayout::dom::element(element).update(true);
}

void BrowserCleanupFrame::RenderBrowser(const std::u16string& key, JsonTree& browser,
                                        const htmlayout::dom::element& browserTemplate,
                                        const htmlayout::dom::element& pluginTemplate,
                                        const std::set<std::u16string>& expanded, htmlayout::dom::element& container) {
  htmlayout::dom::element entry = CloneTemplate(browserTemplate);
  // The name goes into the caller's copy of the result, not into the scanner's, and has to be
  // there before the bindings are applied, so that a "browsername" binding shows it.
  for (const BrowserName& name : kBrowserNames) {
    if (key == name.key) {
      browser.put(u"browsername", htmlui::LanguageString(name.text));
    }
  }
  // The browser's bindings are applied while the entry has no add-on rows yet. Done later, they
  // would also reach the rows' bound elements and overwrite them with the browser's values.
  ApplyBindings(entry, key, browser);
  htmlayout::dom::element plugins = entry.find_first(".plugins");
  if (const auto extensions = browser.get_child_optional(u"extensions")) {
    for (const auto& [pluginKey, plugin] : *extensions) {
      htmlayout::dom::element row = CloneTemplate(pluginTemplate);
      // This matches what CollectExpandedPlugins builds, for example "chrome:abc", only if the
      // templates bind the browser's key to "browser_id" and the add-on's "id" to "plugin_id".
      // With other bindings the rows would collapse at every render.
      if (expanded.contains(key + u":" + TextAt(plugin, u"id"))) {
        row.set_attribute("dir", u"expand");
      }
      ShowIcon(row, plugin);
      ApplyBindings(row, pluginKey, plugin);
      if (plugins.is_valid()) {
        plugins.append(row);
      }
    }
  }
  int32_t total = 0;
  int32_t toClean = 0;
  int32_t ignoredBad = 0;
  browsercleanup::CountBrowserPlugins(browser, total, toClean, ignoredBad);
  // The two marks are set independently: a browser with three add-ons and none to clean gets only
  // "no_bad_addons".
  if (total == 0) {
    entry.set_attribute("no_addons", u"");
  }
  // Ignored bad add-ons are nothing to clean either.
  if (toClean == 0) {
    entry.set_attribute("no_bad_addons", u"");
  }
  // The registry's counters are the sums over the browsers, as the scanner counts them.
  totalPlugins_ += total;
  pluginsToClean_ += toClean;
  container.append(entry);
}

void BrowserCleanupFrame::RenderProtectors(HELEMENT element, const JsonTree& result) {
  const htmlayout::dom::element lineTemplate = GetElementByIdInSameWindowOf(element, u"template_protector");
  htmlayout::dom::element list = GetElementByIdInSameWindowOf(element, u"protector_list");
  // A page without these two elements shows no protector names, and the rest of the render goes
  // on.
  if (!lineTemplate.is_valid() || !list.is_valid()) {
    return;
  }
  list.set_text(u"");
  if (const auto protectors = result.get_child_optional(u"protectorinfos")) {
    for (const auto& [key, protector] : *protectors) {
      htmlayout::dom::element line = CloneTemplate(lineTemplate);
      const std::u16string name = TextAt(protector, u"protectorName");
      line.set_text(name.c_str(), name.size());
      list.append(line);
    }
  }
}

// Writes the state twice: on the behaviour's element and on the body around the main window's
// frame element. The two texts may differ, because a protector warning replaces only the body's.
// Without that body neither is changed.
void BrowserCleanupFrame::UpdateStatus(HELEMENT element) {
  const htmlayout::dom::element source = GetElementByIdInWindow(context_.MainWindowHandle(), kFrameId);
  htmlayout::dom::element body = FrameBody(source);
  if (!body.is_valid()) {
    return;
  }
  htmlayout::dom::element frame(element);
  const std::shared_ptr<ScanBrowsers> scanner = GetScanBrowsers();
  SmartScanStatus status;
  status.state = 6;
  scanner->GetStatus(status);
  // While a scan runs, "protectorfound" keeps its last value, so the warning is settled only by
  // the result.
  if (status.state == kScanning) {
    body.set_attribute("status", u"scanning");
    frame.set_attribute("status", u"scanning");
    return;
  }
  // A failed scan outweighs every count. With 2 add-ons to clean both texts are "toolbars"; with
  // none to clean but one ignored bad one the frame says "clean"; with neither it says
  // "superclean", while the body says "clean" in both of these cases.
  const ScanBrowsers::Counters counters = scanner->GetCounters();
  const char16_t* frameText = u"superclean";
  std::u16string bodyText = u"clean";
  if (!counters.lastScanSucceeded) {
    frameText = u"error";
    bodyText = u"error";
  } else if (counters.toClean > 0) {
    frameText = u"toolbars";
    bodyText = u"toolbars";
  } else if (counters.ignoredBad > 0) {
    frameText = u"clean";
  }
  frame.set_attribute("status", frameText);
  // With 2 add-ons to clean and a protector not yet handled, the frame stays at "toolbars" and
  // gains "protectorfound", while the body changes to "protector". After a failed scan the
  // attribute is left as it was, since nothing new is known about protectors.
  if (counters.lastScanSucceeded) {
    if (counters.protectorsFound && !*protectorHandled_) {
      bodyText = u"protector";
      frame.set_attribute("protectorfound", u"true");
    } else {
      frame.remove_attribute("protectorfound");
    }
  }
  body.set_attribute("status", bodyText.c_str());
}

void BrowserCleanupFrame::ApplyBindings(const htmlayout::dom::element& element, const std::u16string& key,
                                        const JsonTree& node) {
  // A node without children leaves the clone exactly as the template has it.
  if (node.empty()) {
    return;
  }
  htmlayout::dom::element self = element;
  ApplyBindingsTo(self, key, node);
  for (htmlayout::dom::element& bound : element.find_all("[bclbinding]")) {
    ApplyBindingsTo(bound, key, node);
  }
}

std::set<std::u16string> BrowserCleanupFrame::CollectExpandedPlugins(const htmlayout::dom::element& container) {
  std::set<std::u16string> expanded;
  for (const htmlayout::dom::element& row : container.find_all(".pluginelem[dir=\"expand\"]")) {
    // Rows are told apart by browser as well, because the same add-on id can occur in two
    // browsers. A row lacking either id is left out and comes back collapsed.
    const htmlayout::dom::element browser = row.parent().find_nearest_parent("[browser_id]");
    const char16_t* pluginId = row.get_attribute("plugin_id");
    const char16_t* browserId = browser.is_valid() ? browser.get_attribute("browser_id") : nullptr;
    if (pluginId != nullptr && browserId != nullptr) {
      expanded.insert(std::u16string(browserId) + u":" + pluginId);
    }
  }
  return expanded;
}

// The text is recorded before the dialog opens, so it is kept even when the user closes the dialog
// without removing anything. The removal runs for the silent client whatever the page's mode,
// which keeps its changes out of this visit's report.
bool BrowserCleanupFrame::HandleCommand(ZmHtm_Command& command) {
  handled_.push_back(command.Text());
  RemoveAll(browsercleanup::kClientSilent);
  return true;
}

}  // namespace bcu
