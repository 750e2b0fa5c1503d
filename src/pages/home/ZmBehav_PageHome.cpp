/*
 * Keeps the home page in step with the engine's status and carries out its commands. Broadcasts
 * and the poll timer both lead to OnChannelNotify, which reads the status into record_, recolours
 * the page and rebuilds the issue list, the account line and the reputation. Poll compares a fresh
 * status with record_, so record_ must hold what the page last showed. The helpers search from
 * page_, which therefore has to be set before they run.
 */
#include "pages/home/ZmBehav_PageHome.h"

#include <algorithm>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/ProductState.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/SettingNames.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "pages/LoadResString.h"
#include "pages/home/PageElements.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"

namespace {

using htmlayout::dom::element;

constexpr AppEvent kSubscribedEvents[] = {AppEvent::kTasksChanged, AppEvent::kStatusChanged,
                                          AppEvent::kProtectionChanged, AppEvent::kCustomLogoChanged};
constexpr int64_t kRefreshRequestSeconds = 60;
constexpr DWORD kAccountEmailSize = 4000;
constexpr UINT kNoAccountString = 7913;
constexpr UINT kReputationString = 8611;
constexpr UINT kMoreIssuesString = 61234;
constexpr DWORD kStartServiceMode = 1;
constexpr DWORD kFirewallFiltering = 3;

// An empty result keeps "could not be read" apart from a stored 0, and each caller picks its own
// default.
std::optional<int32_t> ReadInt(IZemroCore& core, const char16_t* url) {
  int32_t value = 0;
  if (core.GetPropertyInt(url, &value) != 0) {
    return std::nullopt;
  }
  return value;
}

int32_t SettingsInt(const char16_t* url, int32_t fallback) {
  int32_t value = fallback;
  // The fallback is returned by name on failure, so a call that fails after changing value has no
  // effect on the result.
  return kdw::settings::GetProperty(url, &value) == 0 ? value : fallback;
}

int32_t FirewallInt(IZemroFirewall& firewall, const char16_t* url, int32_t fallback) {
  int32_t value = fallback;
  return firewall.GetPropertyInt(url, &value) == 0 ? value : fallback;
}

home::StatusWords ReadStatus(IZemroCore& core, BYTE* record) {
  // Clearing first keeps parts of an earlier status from surviving in a reused buffer such as
  // record_. The buffer must hold kStatusRecordSize bytes.
  std::fill_n(record, kStatusRecordSize, BYTE{0});
  core.GetStatus(record, kStatusRecordSize);
  return home::ReadStatusWords(record);
}

bool IsServiceStopped(const home::StatusWords& words) { return (words.flags & kStatusServiceStopped) != 0; }

}  // namespace

ZmBehav_PageHome::ZmBehav_PageHome(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageHome", HANDLE_MOUSE | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_PageHome::detached(HELEMENT element) {
  // Saved first, while page_ still refers to the page and the base has not yet detached the
  // element.
  SaveHomeTiles(element);
  page_ = htmlayout::dom::element();
  ZmBehav::detached(element);
}

void ZmBehav_PageHome::attached(HELEMENT element) {
  page_ = htmlayout::dom::element(element);
  for (const AppEvent event : kSubscribedEvents) {
    SubscribeToNotification(event, element);
  }
  if (IZemroCore* core = context_.Core()) {
    RequestStatusRefreshOnceAMinute(*core);
  }
  LoadHomeTiles(element);
  // This first refresh also fills record_, so the first poll has a real status to compare with.
  OnChannelNotify(element, AppEvent::kStatusChanged);
  page_.set_timer(kPollMilliseconds, kPollTimer);
}

void ZmBehav_PageHome::RequestStatusRefreshOnceAMinute(IZemroCore& core) {
  const int64_t now = _time64(nullptr);
  // Zero means that no request was made yet. After a request at second 1000, one at 1060 is still
  // held back and one at 1061 goes out. The time outlives a detach, so attaching the same object
  // again soon does not ask twice.
  if (lastRefreshRequest_ == 0 || now - lastRefreshRequest_ > kRefreshRequestSeconds) {
    core.RefreshStatus();
    lastRefreshRequest_ = now;
  }
}

BOOL ZmBehav_PageHome::handle_mouse(HELEMENT element, MOUSE_PARAMS& params) {
  if (params.cmd == MOUSE_DOWN && params.target != nullptr) {
    const htmlayout::dom::element target(params.target);
    const char16_t* id = target.get_attribute("id");
    if (id != nullptr && std::u16string_view(id) == u"more_issues") {
      ShowOverlay(true);
    } else if (target.test("#shadow .close")) {
      ShowOverlay(false);
    } else {
      // The menu opens where the pointer is, a point of the window as the popup takes it: the page may lie in a
      // frame of the window, so the point is taken from the page element's place in the window.
      RECT page{};
      HTMLayoutGetElementLocation(element, &page, VIEW_RELATIVE | BORDER_BOX);
      ShowTileMenu(params.target, page.left + params.pos.x, page.top + params.pos.y);
    }
  }
  // The press is passed on in every case and the result comes from on_mouse, so opening the
  // overlay or the menu does not by itself consume the event.
  return on_mouse(element, params.target, params.cmd, params.pos, params.button_state, params.alt_state);
}

BOOL ZmBehav_PageHome::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId == kPollTimer) {
    Poll(element);
    return TRUE;
  }
  return ZmBehav::handle_timer(element, params);
}

void ZmBehav_PageHome::Poll(HELEMENT element) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  std::array<BYTE, kStatusRecordSize> fresh{};
  // Read into a local buffer, because OnChannelNotify is the one to update record_.
  ReadStatus(*core, fresh.data());
  // The whole record is compared, so a change outside the four status words also causes a refresh.
  if (fresh != record_) {
    OnChannelNotify(element, AppEvent::kStatusChanged);
  }
}

bool ZmBehav_PageHome::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"resolve_all") {
    ResolveAllIssues();
    return true;
  }
  if (name == u"change_tile") {
    ShowTileMenuBelow(target);
    return true;
  }
  if (name == u"clear_tile") {
    ClearMarkedTile();
    return true;
  }
  if (name == u"slot_machine_start") {
    StartSlotMachine();
    return true;
  }
  // Unlike the other commands, this one falls through to the final return and is reported as not
  // handled.
  if (name == u"more_issues") {
    if (const htmlayout::dom::element shadow = htmlayout::dom::element(element).find_first("#shadow");
        shadow.is_valid()) {
      home::ShowElement(shadow, true);
    }
  }
  return false;
}

// The event is ignored: whichever broadcast arrives, the whole page is refreshed. Without a core
// the page keeps what it last showed.
void ZmBehav_PageHome::OnChannelNotify(HELEMENT element, AppEvent) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  const home::StatusWords words = ReadStatus(*core, record_.data());
  htmlayout::dom::element page(element);
  page.set_attribute("version", context_.Product().GetEditionType() == 1 ? u"free" : u"paid");
  const char16_t* colour = home::StateColour(words.state);
  page.set_attribute("color", colour);
  for (const char* id : {"#status", "#summary"}) {
    if (htmlayout::dom::element box = page.root().find_first(id); box.is_valid()) {
      box.set_attribute("color", colour);
    }
  }
  // Must precede the calls below, since BuildIssueList and the Fill methods search from page_.
  page_ = page;
  BuildIssueList(words);
  UpdateCleanupShortcut(context_, *core);
  FillAccountLine(*core);
  FillReputation(*core);
}

void ZmBehav_PageHome::BuildIssueList(const home::StatusWords& words) {
  // Items are appended as clones, so without emptying both containers each refresh would add them
  // a second time.
  for (const char* selector : {"#status .details", "#summary .details"}) {
    if (htmlayout::dom::element container = page_.find_first(selector); container.is_valid()) {
      container.set_text(u"");
    }
  }
  if (htmlayout::dom::element more = page_.find_first("#status #more_issues"); more.is_valid()) {
    home::ShowElement(more, false);
  }
  // Dereferences the core unchecked and so relies on the null test in OnChannelNotify.
  const home::IssueList list = home::BuildIssueNames(words, ReadIssueFacts(context_, *context_.Core(), words));
  SetMainStatusText(words.state);
  for (size_t index = 0; index < list.items.size(); ++index) {
    if (index < list.shownInStatusBox) {
      AppendIssueItem("#status .details", list.items[index]);
    }
    // The summary repeats the items from the box too: with five issues the box gets two and the
    // summary all five.
    if (list.moreMode) {
      AppendIssueItem("#summary .details", list.items[index]);
    }
  }
  // Added after the loop so that the button comes below the issues.
  if (page_.find_first("#summary .details").is_valid()) {
    AppendIssueItem("#summary .details", u"resolveallbutton");
  }
  if (list.moreMode) {
    // The 2 matches shownInStatusBox in more mode. That mode needs at least four items, so the
    // subtraction cannot wrap; five items give a count of 3.
    ShowMoreIssues(list.items.size() - 2);
  } else if (htmlayout::dom::element shadow = page_.find_first("#shadow"); shadow.is_valid()) {
    // Fewer issues close the overlay, while in more mode it is left alone, so that a refresh does
    // not shut it under the user.
    home::ShowElement(shadow, false);
  }
}

home::IssueFacts ZmBehav_PageHome::ReadIssueFacts(ZmAppContext& context, IZemroCore& core,
                                                  const home::StatusWords& words) {
  home::IssueFacts facts;
  // A setting that cannot be read counts as on, here and for the firewall's power bar value.
  facts.antispamOnPowerbar = ReadInt(core, settings_keys::kAntispamPowerbar).value_or(1) != 0;
  facts.selfDefense = ReadInt(core, settings_keys::kSelfDefense);
  facts.firewallInstalled = context.Product().IsComponentInstalled(core, u"zis_cmp_fw", nullptr);
  IZemroFirewall* firewall = context.Firewall();
  facts.firewallInterface = firewall != nullptr;
  // Otherwise these facts keep their defaults, which does no harm because BuildIssueNames skips
  // the firewall items when it is not installed.
  if (facts.firewallInstalled) {
    facts.firewallWanted = ReadInt(core, settings_keys::kFirewallPowerbar).value_or(1) != 0 &&
                           SettingsInt(settings_keys::kFirewallEnabled, 1) != 0;
    if (firewall != nullptr) {
      facts.firewallFilters = firewall->GetState() == kFirewallFiltering;
      facts.internetLock = FirewallInt(*firewall, settings_keys::kInternetLock, 0) != 0;
    }
  }
  // Only the green items use this fact and shieldInstalled, so on other pages the state test comes
  // first and spares the further queries.
  facts.firewallEnabled =
      words.state == home::kStateGreen && facts.firewallInstalled && firewall != nullptr && firewall->IsEnabled() != 0;
  facts.silentMode = core.IsSilentMode() != 0;
  facts.shieldInstalled = words.state == home::kStateGreen && AnyShieldComponentInstalled(context, core);
  return facts;
}

bool ZmBehav_PageHome::AnyShieldComponentInstalled(ZmAppContext& context, IZemroCore& core) {
  // The first answer is kept, whether true or false, and later refreshes reuse it without asking
  // about the components again.
  if (!shieldInstalled_) {
    shieldInstalled_ = std::ranges::any_of(
        std::initializer_list<const char16_t*>{u"zis_shl_fil", u"zis_shl_web", u"zis_shl_mai"},
        [&](const char16_t* component) { return context.Product().IsComponentInstalled(core, component, nullptr); });
  }
  return *shieldInstalled_;
}

void ZmBehav_PageHome::AppendIssueItem(const char* container, const std::u16string& item) {
  htmlayout::dom::element box = page_.find_first(container);
  // The item's name is the id of a pattern element, looked up from the root because it may lie
  // outside the page element. A clone is appended so that the pattern remains for the next
  // refresh. An item without a pattern is skipped here but still counts towards the number of
  // further issues.
  const htmlayout::dom::element pattern = page_.root().find_first((u"#" + item).c_str());
  if (box.is_valid() && pattern.is_valid()) {
    box.append(pattern.clone());
  }
}

void ZmBehav_PageHome::SetMainStatusText(uint32_t state) {
  htmlayout::dom::element text = page_.root().find_first("#main_status_text");
  if (!text.is_valid()) {
    return;
  }
  const UINT id = home::StatusTextId(state);
  // Set even when the string cannot be loaded, in which case the element keeps its old text.
  text.set_attribute("IDS", crt::Utf8ToUtf16(std::to_string(id)).c_str());
  if (const std::u16string shown = home::LoadUiText(id, true); !shown.empty()) {
    text.set_text(shown.c_str(), shown.size());
  }
}

void ZmBehav_PageHome::ShowMoreIssues(size_t count) {
  htmlayout::dom::element more = page_.find_first("#status #more_issues");
  if (!more.is_valid()) {
    return;
  }
  // Hidden before the string is loaded, so that a missing string leaves no stale count in view.
  home::ShowElement(more, false);
  std::u16string format;
  LoadResString(format, kMoreIssuesString);
  if (format.empty()) {
    return;
  }
  home::ShowElement(more, true);
  const std::string markup = crt::Utf16ToUtf8(FormatCheckedW(format, static_cast<int>(count)));
  if (markup.empty()) {
    more.set_text(u"");
  } else {
    // Inserted as markup, not as plain text, so tags in the resource string take effect.
    more.set_html(markup);
  }
}

void ZmBehav_PageHome::ShowOverlay(bool show) {
  if (htmlayout::dom::element shadow = page_.find_first("#shadow"); shadow.is_valid()) {
    home::ShowElement(shadow, show);
  }
}

void ZmBehav_PageHome::FillAccountLine(IZemroCore& core) {
  std::u16string address(kAccountEmailSize, u'\0');
  if (core.GetPropertyString(settings_keys::kAccountEmail, address.data(), kAccountEmailSize) != 0) {
    address.clear();
  }
  // Cuts the buffer at its terminator: an address of 20 characters shrinks from 4000 to 20. After
  // a failed read the cleared string simply stays empty.
  address.resize(std::char_traits<char16_t>::length(address.c_str()));
  htmlayout::dom::element user = page_.root().find_first("#user");
  if (!user.is_valid()) {
    return;
  }
  if (!address.empty()) {
    user.set_text(address.c_str(), address.size());
    // IDS must name a string only while that string is shown, so it goes when an address takes its
    // place.
    user.remove_attribute("IDS");
    return;
  }
  const std::u16string text = home::LoadUiText(kNoAccountString, false);
  user.set_text(text.c_str(), text.size());
  // Repeats kNoAccountString as text; the two have to be changed together.
  user.set_attribute("IDS", u"7913");
}

void ZmBehav_PageHome::FillReputation(IZemroCore& core) {
  // Minus one stands for an unreadable level and hides the element, while a level of 0 is shown.
  const int32_t reputation = ReadInt(core, settings_keys::kReputationLevel).value_or(-1);
  htmlayout::dom::element karma = page_.root().find_first("#karma");
  if (!karma.is_valid()) {
    return;
  }
  std::u16string format;
  LoadResString(format, kReputationString);
  if (format.empty() || reputation < 0) {
    home::ShowElement(karma, false);
    return;
  }
  home::ShowElement(karma, true);
  const std::u16string text = FormatCheckedW(format, reputation);
  karma.set_text(text.c_str(), text.size());
}

void ZmBehav_PageHome::ResolveAllIssues() {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  // A separate record, so that record_ still holds the shown status and the next poll notices what
  // the commands changed.
  std::array<BYTE, kStatusRecordSize> record{};
  home::StatusWords words = ReadStatus(*core, record.data());
  if (IsServiceStopped(words)) {
    context_.Util().StartZemroService(kStartServiceMode);
    // Read again because the words from before the start may be out of date. If the service is
    // still stopped, no command is run.
    words = ReadStatus(*core, record.data());
    if (IsServiceStopped(words)) {
      return;
    }
  }
  // The list is complete before the first command runs, so a status change caused by one command
  // does not drop the later ones.
  for (const std::u16string& text : home::ResolveAllCommands(words)) {
    ZmHtm_Command command(text);
    command.ExecuteEx(nullptr);
  }
}
