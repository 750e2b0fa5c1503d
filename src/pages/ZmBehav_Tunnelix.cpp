/*
 * Keeps the VPN page in step with the engine and turns its buttons into connection commands.
 * Broadcasts and the refresh timer make the behaviour read the engine's status itself, while
 * queued records bring the status along; both store it per element and then call UpdateDisplay.
 * Connecting goes through the application's command runner, which stores the chosen server before
 * the page shows its name. The stored status must be current before the display is updated,
 * because the display methods read it back. The location list is read separately, on a state
 * change or a new list stamp.
 */
#include "pages/ZmBehav_Tunnelix.h"

#include <any>
#include <string>
#include <utility>

#include "browser/CefWindowOwner.h"
#include "crt/Clock.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventApi.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "notify/core/CMessage.h"
#include "pages/services/UnsignedToWString.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "win32/Input.h"

namespace {

using Element = htmlayout::dom::element;

constexpr UINT kDefaultLocationText = 61321;
constexpr UINT kSessionLimitText = 604;
constexpr UINT kAccountText = 61347;
constexpr int32_t kSessionLimitError = 17;
constexpr int32_t kAccountError = 19;
constexpr UINT kInformationIcon = 64;
constexpr int32_t kUnreadableState = 1;
// In milliseconds, as it is compared with GetTickCount: 10 seconds.
constexpr DWORD kUserActivityWindow = 10000;
constexpr UINT kPopupBelowAnchor = 9;
constexpr DWORD kTunnelixFeature = 11;
constexpr int32_t kEmbeddedContentElement = 114;

// Searches from the document's root, so the popup and the location name may stand outside the
// behaviour's element.
Element PageElement(HELEMENT element, const char* selector) { return Element(element).root().find_first(selector); }

// The "status" word of a state; null leaves the attribute as it is.
const char16_t* StatusWord(int32_t state, uint32_t errorKind) {
  // State 1 is also what OnChannelNotify stores when the status cannot be read, so an unreadable
  // engine shows as an error or as missing internet.
  switch (state) {
    case 0:
    case 1:
      return errorKind == engine::kTunnelixNoInternet ? u"no_internet" : u"error";
    case engine::kTunnelixDisconnected:
      return u"disconnected";
    case engine::kTunnelixConnected:
      return u"connected";
    case engine::kTunnelixConnecting:
      return u"connecting";
    case engine::kTunnelixDisconnecting:
      return u"disconnecting";
    case engine::kTunnelixInstalling:
      return u"installing";
    default:
      return nullptr;
  }
}

void SetLocationName(HELEMENT element, const char16_t* name) {
  if (Element location = PageElement(element, "#location"); location.is_valid()) {
    location.set_text(name);
    location.update();
  }
}

// The pointer leads into the vector and is valid only until the list is changed or read again.
const engine::_vpnTunnelixServer* FindLocation(const std::vector<engine::_vpnTunnelixServer>& locations, uint32_t id) {
  for (const engine::_vpnTunnelixServer& location : locations) {
    if (location.id == id) {
      return &location;
    }
  }
  return nullptr;
}

// The name is the word OnCommand handles for a choice, and the value is the server id it reads
// back from the clicked item.
Element ListItem(const char16_t* text, const std::u16string& value) {
  Element item = Element::create("li", text);
  item.set_attribute("name", u"start_location");
  item.set_attribute("value", value.c_str());
  return item;
}

bool UserActiveLately() {
  LASTINPUTINFO input;
  // A failed query counts as no activity. The unsigned difference stays right when the tick count
  // wraps: an input at 4294967000 and a count of 704 give 1000, which is within the window.
  return GetLastInputInfo(&input) != FALSE && GetTickCount() - input.dwTime < kUserActivityWindow;
}

}  // namespace

ZmBehav_Tunnelix::ZmBehav_Tunnelix(ZmAppContext& context)
    : ZmBehav_Tunnelix(context, [](const std::u16string& text, UINT type) {
        ZmHtmMessageBox(text.c_str(), type, 0, false, nullptr);
      }) {}

// Takes the message box as a function so that it can be replaced. The context is kept by reference
// and must outlive the behaviour.
ZmBehav_Tunnelix::ZmBehav_Tunnelix(ZmAppContext& context, MessageBoxShow showMessageBox)
    : ZmBehav("ZmBehav_Tunnelix", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT),
      context_(context),
      showMessageBox_(std::move(showMessageBox)) {}

void ZmBehav_Tunnelix::attached(HELEMENT element) {
  // Creates the element's entry, since StateOf inserts one when there is none.
  StateOf(element);
  for (const AppEvent event : {AppEvent::kTunnelixStatus, AppEvent::kTunnelixStateChanged, AppEvent::kTunnelixError}) {
    SubscribeToNotification(event, element);
  }
  Element(element).set_timer(kRefreshMilliseconds, kRefreshTimer);
  // Fills the page at once instead of after the first minute. The state-change event is used
  // because the plain status event does not read the location list.
  OnChannelNotify(element, AppEvent::kTunnelixStateChanged);
}

void ZmBehav_Tunnelix::detached(HELEMENT element) {
  ZmBehav::detached(element);
  // Comes last because a StateOf call after the erase would create a fresh entry for an element
  // that is gone.
  pages_.erase(element);
}

BOOL ZmBehav_Tunnelix::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  Element page(element);
  switch (params.timerId) {
    case kRefreshTimer:
      OnChannelNotify(element, AppEvent::kTunnelixStatus);
      return TRUE;
    case kConnectingTimer:
      // The attribute's presence is the signal; its value stays empty. UpdateDisplay removes it
      // once the state is no longer connecting.
      page.set_attribute("timeout", u"");
      // A period of 0 stops the timer, which would otherwise fire again every 15 seconds.
      page.set_timer(0, kConnectingTimer);
      return TRUE;
    case kUserActivityTimer:
      if (UserActiveLately()) {
        page.set_attribute("error", u"none");
        StopUserActivityCheck(element);
      }
      return TRUE;
    default:
      return ZmBehav::handle_timer(element, params);
  }
}

bool ZmBehav_Tunnelix::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  Element page(element);
  // Commands that change the connection clear an earlier error first; opening the drop-down leaves
  // it in place.
  if (name == u"start" || name == u"start_location" || name == u"stop") {
    StopUserActivityCheck(element);
    page.set_attribute("error", u"none");
  }
  if (name == u"start") {
    // No location in the command means the stored preferred server is used.
    Connect(u"");
  } else if (name == u"start_location") {
    const char16_t* value = Element(target).get_attribute("value");
    // The default entry's value "0" is not empty, so it is sent as an id and stored as preferred;
    // a missing value falls back to the server already stored.
    Connect(value != nullptr ? value : u"");
    if (Element popup = PageElement(element, "#popup"); popup.is_valid()) {
      HTMLayoutHidePopup(popup);
    }
    // Must follow Connect: the start command stores the chosen id as preferred, and this reads it
    // back to show the name.
    ShowPreferredLocation(element);
  } else if (name == u"stop") {
    PageState& state = StateOf(element);
    const int32_t previous = state.status.state;
    // Set ahead of the engine's answer so that the page shows "disconnecting" at once. The former
    // state is saved first for UpdateDisplay to compare with.
    state.status.state = engine::kTunnelixDisconnecting;
    UpdateDisplay(element, state.status.state, previous);
    if (IZemroCore* core = context_.Core()) {
      core->DisconnectTunnelix();
    }
  } else if (name == u"dropdown") {
    const Element root = Element(target).root();
    Element popup = root.find_first("#popup");
    const Element location = root.find_first("#location");
    if (popup.is_valid() && location.is_valid()) {
      HTMLayoutShowPopup(popup, location, kPopupBelowAnchor);
    }
  } else {
    return false;
  }
  return true;
}

void ZmBehav_Tunnelix::OnChannelData(HELEMENT element, const CMessage& message) {
  const auto type = static_cast<AppEvent>(message.Type());
  if (type == AppEvent::kTunnelixStatus) {
    // The pointer form of any_cast gives null for a payload of another type, so such a message is
    // ignored instead of throwing.
    if (const auto* status = std::any_cast<engine::_vpnStatus>(&message.Payload())) {
      TakeStatus(element, *status);
    }
  } else if (type == AppEvent::kTunnelixError) {
    if (const auto* code = std::any_cast<int32_t>(&message.Payload())) {
      ShowError(*code);
    }
  }
}

void ZmBehav_Tunnelix::TakeStatus(HELEMENT element, const engine::_vpnStatus& status) {
  PageState& state = StateOf(element);
  // Stores the new record before anything is displayed, because UpdateDisplay reads the error kind
  // and the connected location from the stored one.
  const engine::_vpnStatus previous = std::exchange(state.status, status);
  if (status.errorKind != previous.errorKind || status.state != previous.state ||
      status.connectedLocationId != previous.connectedLocationId) {
    UpdateDisplay(element, status.state, previous.state);
  }
  // The stamp saves reading the whole list for each record; only a changed stamp rebuilds it.
  if (status.locationListStamp != previous.locationListStamp) {
    ReadLocations(element);
  }
}

// The count that cannot be read leaves "singleServer" as it is.
void ZmBehav_Tunnelix::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event != AppEvent::kTunnelixStatus && event != AppEvent::kTunnelixStateChanged) {
    return;
  }
  Element page(element);
  PageState& state = StateOf(element);
  IZemroCore* core = context_.Core();
  int32_t count = 0;
  if (core != nullptr && core->GetTunnelixServerCount(&count) == 0) {
    // A count of 0 changes nothing either; only 1 sets the mark and only 2 or more removes it.
    if (count == 1) {
      page.set_attribute("singleServer", u"");
    } else if (count > 1) {
      page.remove_attribute("singleServer");
    }
  }
  // Has to be taken now, because the status call below overwrites the stored record in place.
  const int32_t previous = state.status.state;
  if (core == nullptr || core->GetTunnelixStatus(reinterpret_cast<BYTE*>(&state.status), sizeof state.status) != 0) {
    // Only the state is replaced. The error kind stays as the record holds it and still decides
    // the word shown.
    state.status.state = kUnreadableState;
  }
  if (event == AppEvent::kTunnelixStateChanged) {
    // Runs before UpdateDisplay for two reasons: the connected location's name is looked up in
    // this list, and it must overwrite the preferred name that ReadLocations puts on the page.
    ReadLocations(element);
  }
  UpdateDisplay(element, state.status.state, previous);
  page.update();
}

// Expects the new status to be stored already; newState selects what is shown, and previousState
// serves only to detect a change.
void ZmBehav_Tunnelix::UpdateDisplay(HELEMENT element, int32_t newState, int32_t previousState) {
  Element page(element);
  if (newState == engine::kTunnelixConnected) {
    ShowConnectedLocation(element);
  }
  if (newState == engine::kTunnelixConnecting) {
    ShowPreferredLocation(element);
    // If the connection is still being made after 15 seconds, the timer sets "timeout" for the
    // page's style.
    page.set_timer(kConnectingMilliseconds, kConnectingTimer);
  } else {
    page.remove_attribute("timeout");
    page.set_timer(0, kConnectingTimer);
  }
  if (const char16_t* word = StatusWord(newState, StateOf(element).status.errorKind)) {
    page.set_attribute("status", word);
  }
  // Only a change into one of these states reloads the content: connecting to connected does,
  // while a minute's refresh that finds connected again does not.
  const bool disconnectedNow = newState == engine::kTunnelixDisconnected && previousState != newState;
  const bool connectedNow = newState == engine::kTunnelixConnected && previousState != newState;
  if (disconnectedNow || connectedNow) {
    ReloadEmbeddedContent(element);
  }
  page.update();
}

void ZmBehav_Tunnelix::ReloadEmbeddedContent(HELEMENT element) {
  const Element window = Element(element).find_first("#chromium_window");
  std::u16string address;
  // Without the content element or an address the present content stays. Unlike PageElement, this
  // search covers only the inside of the behaviour's element.
  if (!window.is_valid() || BuildIpmRequestUrl(address, kEmbeddedContentElement) != 0) {
    return;
  }
  // A window object of another kind gives null here, and nothing is navigated.
  if (auto* owner = dynamic_cast<CefWindowOwner*>(static_cast<CWnd*>(GetElementObject(window)))) {
    owner->Navigate(address);
  }
}

void ZmBehav_Tunnelix::ShowConnectedLocation(HELEMENT element) {
  const PageState& state = StateOf(element);
  // Id 0 stands for no connected location. In that case, or when the id is not in the list, the
  // name on the page stays as it was.
  if (state.status.connectedLocationId == 0) {
    return;
  }
  if (const auto* location = FindLocation(state.locations, state.status.connectedLocationId)) {
    SetLocationName(element, location->name);
  }
}

void ZmBehav_Tunnelix::ReadLocations(HELEMENT element) {
  PageState& state = StateOf(element);
  // Cleared first, so a failed read leaves no stored locations. The popup keeps its old items
  // then, as it is refilled only after a successful read.
  state.locations.clear();
  IZemroCore* core = context_.Core();
  int32_t count = 0;
  if (core == nullptr || core->GetTunnelixServerCount(&count) != 0 || count <= 0) {
    return;
  }
  std::vector<engine::_vpnTunnelixServer> locations(static_cast<size_t>(count));
  int32_t filled = 0;
  // The number filled in must lie within the buffer before it is used as a size: with room for 5
  // and 3 filled, 3 are kept, while 6 or -1 rejects the whole read.
  if (core->GetTunnelixServers(locations.data(), count, &filled) != 0 || filled < 0 || filled > count) {
    return;
  }
  locations.resize(static_cast<size_t>(filled));
  // The list has to be stored before the next two calls, which both take it from the element's
  // state.
  state.locations = std::move(locations);
  FillLocationList(element);
  ShowPreferredLocation(element);
}

void ZmBehav_Tunnelix::FillLocationList(HELEMENT element) {
  Element popup = PageElement(element, "#popup");
  if (!popup.is_valid()) {
    return;
  }
  // Empties the popup so that a repeated read does not double the items.
  popup.set_html("");
  popup.append(ListItem(htmlui::LanguageString(kDefaultLocationText).c_str(), u"0"));
  for (const engine::_vpnTunnelixServer& location : StateOf(element).locations) {
    // The default entry with value 0 was added above, so an engine entry with id 0 is left out:
    // ids 0, 4 and 9 give three items, not four.
    if (location.id != 0) {
      popup.append(ListItem(location.listText, UnsignedToWString(location.id)));
    }
  }
}

void ZmBehav_Tunnelix::ShowPreferredLocation(HELEMENT element) {
  int32_t preferred = 0;
  IZemroCore* core = context_.Core();
  if (core == nullptr || core->GetPropertyInt(settings_keys::kTunnelixPreferredServer, &preferred) != 0) {
    preferred = 0;
  }
  // Id 0 is looked up as well, so the default text appears only if the engine lists a location
  // with that id; otherwise the shown name stays.
  const auto* location = FindLocation(StateOf(element).locations, static_cast<uint32_t>(preferred));
  if (location == nullptr) {
    return;
  }
  if (location->id == 0) {
    SetLocationName(element, htmlui::LanguageString(kDefaultLocationText).c_str());
  } else {
    SetLocationName(element, location->name);
  }
}

// Only two codes bring up a message; others are ignored.
void ZmBehav_Tunnelix::ShowError(int32_t code) {
  if (code == kSessionLimitError) {
    showMessageBox_(htmlui::LanguageString(kSessionLimitText), 0);
  } else if (code == kAccountError) {
    showMessageBox_(htmlui::LanguageString(kAccountText), kInformationIcon);
  }
}

void ZmBehav_Tunnelix::Connect(const std::u16string& location) {
  ZmAppServices* services = GetZmAppServices();
  if (services == nullptr) {
    return;
  }
  // The location becomes the command's third part: "7" gives app:start_tunnelix:7, which
  // StartTunnelix reads as the id.
  ZmHtm_Command command(location.empty() ? std::u16string(u"app:start_tunnelix") : u"app:start_tunnelix:" + location);
  services->runCommand(command);
  if (IZemroCore* core = context_.Core()) {
    // Reported once the command has run, whatever came of it; without the application's services
    // neither step takes place.
    core->ReportFeatureUsage(kTunnelixFeature, nullptr, 0);
  }
}

void ZmBehav_Tunnelix::StopUserActivityCheck(HELEMENT element) { Element(element).set_timer(0, kUserActivityTimer); }
