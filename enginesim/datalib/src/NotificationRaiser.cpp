#include "NotificationRaiser.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <json/json.h>

#include "crt/Utf.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/IZfwNotification.h"

namespace enginesim {
namespace {

// The arguments of one call and everything they point to, alive until the call has returned.
class RaiseArguments {
 public:
  explicit RaiseArguments(Json::Value values) : values_(std::move(values)) {}

  int32_t Int(Json::ArrayIndex index) const { return At(index).isNumeric() ? At(index).asInt() : 0; }
  DWORD Dword(Json::ArrayIndex index) const { return At(index).isNumeric() ? At(index).asUInt() : 0; }
  LPCWSTR Text(Json::ArrayIndex index) { return At(index).isString() ? Keep(At(index).asString()) : nullptr; }
  LPWSTR Buffer(Json::ArrayIndex index) {
    if (!At(index).isNumeric() || At(index).asUInt() == 0) {
      return nullptr;
    }
    return buffers_.emplace_back(At(index).asUInt() + 1, u'\0').data();
  }
  int32_t* IntCell(Json::ArrayIndex index) { return At(index).isNumeric() ? &ints_.emplace_back(Int(index)) : nullptr; }
  DWORD* DwordCell(Json::ArrayIndex index) {
    return At(index).isNumeric() ? &dwords_.emplace_back(Dword(index)) : nullptr;
  }
  ZmDetectionEvent* DetectionEvent(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZmDetectionEvent& event = events_.emplace_back();
    event.flags = record.get("flags", 0).asUInt();
    event.item = Item(record["item"]);
    event.path = TextField(record, "path");
    event.shield = TextField(record, "shield");
    event.action = record.get("action", 0).asInt();
    return &event;
  }
  ZmFoundItemsRecord* FoundItems(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZmFoundItemsRecord& found = founds_.emplace_back();
    std::vector<ZmFoundItem>& items = itemLists_.emplace_back();
    for (const Json::Value& item : record["items"]) {
      items.push_back(*Item(item));
    }
    found.items = items.empty() ? nullptr : items.data();
    found.count = static_cast<uint32_t>(items.size());
    found.bootScan = static_cast<uint8_t>(record.get("bootScan", 0).asUInt());
    return &found;
  }
  // {"state", "location", "errorKind", "listStamp"}; the rest of the record is zero.
  const engine::_vpnStatus* VpnStatus(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    engine::_vpnStatus& status = vpnStatuses_.emplace_back();
    status.state = record.get("state", 0).asInt();
    status.connectedLocationId = record.get("location", 0).asUInt();
    status.errorKind = record.get("errorKind", 0).asUInt();
    status.locationListStamp = record.get("listStamp", 0).asUInt();
    return &status;
  }
  // {"id", "listText", "name"}.
  const engine::_vpnTunnelixServer* VpnServer(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    engine::_vpnTunnelixServer& server = vpnServers_.emplace_back();
    server.id = record.get("id", 0).asUInt();
    const std::u16string listText = crt::Utf8ToUtf16(record.get("listText", "").asString());
    const std::u16string name = crt::Utf8ToUtf16(record.get("name", "").asString());
    listText.copy(server.listText, std::size(server.listText) - 1);
    name.copy(server.name, std::size(server.name) - 1);
    return &server;
  }
  // {"name", "mode"}; the rest of the record is zero.
  ZfwProfileRecord* Profile(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZfwProfileRecord& profile = profiles_.emplace_back();
    const std::u16string name = crt::Utf8ToUtf16(record.get("name", "").asString());
    name.copy(profile.name, std::size(profile.name) - 1);
    profile.mode = record.get("mode", 0).asInt();
    return &profile;
  }

 private:
  const Json::Value& At(Json::ArrayIndex index) const { return values_[index]; }
  LPCWSTR Keep(const std::string& text) { return texts_.emplace_back(crt::Utf8ToUtf16(text)).c_str(); }
  LPCWSTR TextField(const Json::Value& record, const char* name) {
    return record[name].isString() ? Keep(record[name].asString()) : nullptr;
  }
  ZmFoundItem* Item(const Json::Value& record) {
    if (!record.isObject()) {
      return nullptr;
    }
    ZmFoundItem& item = items_.emplace_back();
    item.typeWord = record.get("type", 0).asUInt();
    item.done = record.get("done", 0).asUInt();
    item.chestId = record.get("id", 0).asUInt();
    const std::string name = record.get("name", "").asString().substr(0, kDetectionNameBytes - 1);
    name.copy(item.detectionName, name.size());
    item.actionValue1 = record.get("value1", 0).asUInt();
    item.actionValue2 = record.get("value2", 0).asUInt();
    item.kindFlags = record.get("kind", 0).asUInt();
    item.object = TextField(record, "object");
    return &item;
  }

  const Json::Value values_;
  // Deques: what was handed out keeps its address as more is added.
  std::deque<std::u16string> texts_;
  std::deque<std::u16string> buffers_;
  std::deque<int32_t> ints_;
  std::deque<DWORD> dwords_;
  std::deque<ZmFoundItem> items_;
  std::deque<std::vector<ZmFoundItem>> itemLists_;
  std::deque<ZmDetectionEvent> events_;
  std::deque<ZmFoundItemsRecord> founds_;
  std::deque<engine::_vpnStatus> vpnStatuses_;
  std::deque<engine::_vpnTunnelixServer> vpnServers_;
  std::deque<ZfwProfileRecord> profiles_;
};

enum SinkKind { kCore, kFirewall };

struct SlotRaiser {
  std::string_view name;
  SinkKind sink;
  // Records the engine has not described yet are raised as null.
  std::function<DWORD(const Sinks&, RaiseArguments&)> raise;
};

const std::vector<SlotRaiser>& SlotRaisers() {
  static const std::vector<SlotRaiser> raisers = {
      {"OnVirusBlocked", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnVirusBlocked(a.Dword(0), a.DetectionEvent(1), a.Int(2), a.Text(3), a.Dword(4)); }},
      {"OnRootkitOrSuspiciousFound", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnRootkitOrSuspiciousFound(a.FoundItems(0)); }},
      {"OnThreatDetected", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnThreatDetected(nullptr); }},
      {"OnBehaviorShieldAlert", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnBehaviorShieldAlert(a.Int(0), a.Text(1), a.Text(2), a.Text(3), a.Dword(4), a.Int(5), a.Int(6), a.IntCell(7)); }},
      {"OnAuthorizationRequest", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnAuthorizationRequest(nullptr); }},
      {"OnAutoSandboxQuestion", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnAutoSandboxQuestion(a.Text(0), a.Text(1), a.Text(2), a.Int(3), a.IntCell(4), a.Int(5)); }},
      {"OnFileReputationOnDownload", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnFileReputationOnDownload(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.IntCell(4)); }},
      {"OnHardenedModeAlert", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnHardenedModeAlert(a.Text(0), a.IntCell(1), a.Text(2), a.Int(3)); }},
      {"OnRebootRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnRebootRequest(a.Int(0)); }},
      {"OnAutoSandboxScanStarted", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnAutoSandboxScanStarted(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6), a.Text(7), a.Int(8)); }},
      {"OnAutoSandboxScanProgress", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnAutoSandboxScanProgress(a.Int(0), a.Int(1), a.Int(2)); }},
      {"OnSandboxInfo", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnSandboxInfo(a.Int(0)); }},
      {"OnUpdateResult", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnUpdateResult(a.Int(0)); }},
      {"OnUnsecuredWifi", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnUnsecuredWifi(a.Text(0)); }},
      {"Reserved14", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved14(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved15", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved15(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved16", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved16(a.Dword(0), a.Dword(1)); }},
      {"OnShowPageRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowPageRequest(a.Text(0), a.Int(1), a.Int(2), a.Text(3)); }},
      {"Reserved18", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved18(a.Dword(0), a.Dword(1)); }},
      {"OnShowTaskbarPopup", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowTaskbarPopup(a.Int(0), a.Int(1), a.Text(2), a.Text(3)); }},
      {"OnShowSandmoorBrowserPage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowSandmoorBrowserPage(a.Text(0)); }},
      {"GetAppVisibility", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->GetAppVisibility(a.IntCell(0)); }},
      {"OnShowThreatToast", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowThreatToast(a.Text(0)); }},
      {"OnShredderProgress", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShredderProgress(a.Int(0), a.Int(1), a.Text(2)); }},
      {"OnLanguageChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnLanguageChanged(a.Int(0)); }},
      {"OnShowStringMessage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowStringMessage(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved26", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved26(a.Dword(0)); }},
      {"Reserved27", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved27(a.Dword(0)); }},
      {"OnShowRemoteContent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowRemoteContent(a.Int(0)); }},
      {"Reserved29", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved29(a.Dword(0)); }},
      {"Reserved30", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved30(a.Dword(0)); }},
      {"Reserved31", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved31(a.Dword(0)); }},
      {"OnRefreshUi", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnRefreshUi(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Dword(4)); }},
      {"OnShowDialogRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowDialogRequest(a.Int(0), a.Text(1), a.Buffer(2), a.DwordCell(3), a.Dword(4), a.Int(5), a.Int(6), a.Int(7), a.Text(8)); }},
      {"OnSslProtocolWarning", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnSslProtocolWarning(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Text(4), a.Dword(5), a.Int(6)); }},
      {"OnShowStringMessages", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowStringMessages(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved36", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved36(a.Dword(0), a.Dword(1), a.Dword(2)); }},
      {"Reserved37", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved37(a.Dword(0), a.Dword(1)); }},
      {"Reserved38", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD {
         sinks.core->Reserved38(a.Dword(0), a.Dword(1), a.Dword(2));
         return 0;
       }},
      {"Reserved39", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD {
         sinks.core->Reserved39(a.Dword(0), a.Dword(1));
         return 0;
       }},
      {"OnSslSecurityException", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnSslSecurityException(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Dword(4), a.Dword(5), a.Dword(6), a.IntCell(7), a.IntCell(8)); }},
      {"OnShowFixedMessage", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnShowFixedMessage(); }},
      {"OnMailSignatureToaster", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnMailSignatureToaster(a.IntCell(0)); }},
      {"OnShowMailSslSettings", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnShowMailSslSettings(); }},
      {"OnTasksChanged", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnTasksChanged(); }},
      {"OnComponentsChanged", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnComponentsChanged(); }},
      {"OnShowHomePage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnShowHomePage(a.Dword(0)); }},
      {"OnShowScanPage", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnShowScanPage(); }},
      {"OnUpdateDefinitionsRequest", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnUpdateDefinitionsRequest(); }},
      {"OnExplorerScanRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnExplorerScanRequest(a.Text(0)); }},
      {"OnFixUnprotectedRequest", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnFixUnprotectedRequest(); }},
      {"GetStatusSummary", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->GetStatusSummary(a.IntCell(0), a.Buffer(1), a.Buffer(2), a.IntCell(3), a.IntCell(4), a.Buffer(5), a.Buffer(6), a.Buffer(7)); }},
      {"IsRefreshNeeded", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->IsRefreshNeeded(a.IntCell(0)); }},
      {"OnShowSandmoorGadgetPage", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnShowSandmoorGadgetPage(); }},
      {"OnRemoteAssistanceEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnRemoteAssistanceEvent(a.Int(0), a.Int(1)); }},
      {"OnRemoteAssistanceEnded", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnRemoteAssistanceEnded(); }},
      {"OnRemoteAssistanceRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnRemoteAssistanceRequest(a.Int(0), a.Int(1), a.IntCell(2)); }},
      {"OnTunnelixStateChanged", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnTunnelixStateChanged(); }},
      {"OnTunnelixServerChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnTunnelixServerChanged(a.VpnServer(0)); }},
      {"OnTunnelixEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnTunnelixEvent(a.Int(0)); }},
      {"OnTunnelixStatusChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnTunnelixStatusChanged(a.VpnStatus(0)); }},
      {"Reserved61", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->Reserved61(a.Dword(0)); }},
      {"OnTunnelixAccountChanged", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.core->OnTunnelixAccountChanged(nullptr); }},
      {"OnTunnelixAutoConnectEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnTunnelixAutoConnectEvent(a.Int(0), a.Text(1)); }},
      {"OnTunnelixError", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnTunnelixError(a.Int(0), a.Int(1)); }},
      {"OnPostCommand", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnPostCommand(a.Text(0)); }},
      {"OnSkipfastResult", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->OnSkipfastResult(a.Int(0), a.Int(1)); }},
      {"GetRecycleBinInfo", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->GetRecycleBinInfo(a.Dword(0), a.Dword(1)); }},
      {"EmptyRecycleBin", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->EmptyRecycleBin(a.Dword(0), a.Dword(1)); }},
      {"Reserved69", kCore, [](const Sinks& sinks, RaiseArguments&) -> DWORD {
         sinks.core->Reserved69();
         return 0;
       }},
      {"Reserved70", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD {
         sinks.core->Reserved70(a.Dword(0));
         return 0;
       }},
      {"Reserved71", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD {
         sinks.core->Reserved71(a.Dword(0));
         return 0;
       }},
      {"GetRemoteContentUrl", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.core->GetRemoteContentUrl(a.Buffer(0), a.Int(1)); }},
      {"OnFirewallQuestion", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->OnFirewallQuestion(nullptr, a.Int(1)); }},
      {"OnFirewallSettingsChanged", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->OnFirewallSettingsChanged(a.Dword(0)); }},
      {"OnNetworkDetected", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->OnNetworkDetected(a.Profile(0), a.Int(1)); }},
      {"OnFirewallProfileChanged", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->OnFirewallProfileChanged(a.Profile(0)); }},
      {"IsUiReady", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->IsUiReady(a.Dword(0)); }},
      {"OnFirewallStateChanged", kFirewall, [](const Sinks& sinks, RaiseArguments&) -> DWORD { return sinks.firewall->OnFirewallStateChanged(); }},
      {"OnFirewallRuleApplied", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return sinks.firewall->OnFirewallRuleApplied(a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Int(4)); }},
  };
  return raisers;
}

const SlotRaiser* FindRaiser(std::string_view slot) {
  for (const SlotRaiser& raiser : SlotRaisers()) {
    if (raiser.name == slot) {
      return &raiser;
    }
  }
  return nullptr;
}

std::optional<Json::Value> ParseArray(const std::string& text, std::string& error) {
  Json::Value values;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &values, &error)) {
    return std::nullopt;
  }
  if (values.isNull()) {
    values = Json::Value(Json::arrayValue);
  }
  if (!values.isArray()) {
    error = "the arguments are no JSON array";
    return std::nullopt;
  }
  return values;
}

}  // namespace

RaiseOutcome RaiseNotification(const Sinks& sinks, const std::string& slot, const std::string& arguments) {
  RaiseOutcome outcome;
  const SlotRaiser* raiser = FindRaiser(slot);
  if (raiser == nullptr) {
    outcome.error = "no such slot";
    return outcome;
  }
  if ((raiser->sink == kCore ? static_cast<const void*>(sinks.core) : sinks.firewall) == nullptr) {
    outcome.error = kNoSinkRegistered;
    return outcome;
  }
  std::optional<Json::Value> values = ParseArray(arguments.empty() ? std::string("[]") : arguments, outcome.error);
  if (!values) {
    return outcome;
  }
  RaiseArguments call(std::move(*values));
  DWORD answer = 0;
  std::thread engineThread([&] { answer = raiser->raise(sinks, call); });
  engineThread.join();
  outcome.answer = answer;
  return outcome;
}

}  // namespace enginesim
