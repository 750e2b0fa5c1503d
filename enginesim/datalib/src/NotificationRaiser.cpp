/*
 * Calls one notification method of a registered sink, chosen by name, with arguments read from a
 * JSON array. RaiseNotification finds the slot's table row, checks that its sink is there, parses
 * the array and runs the row's lambda on a separate thread. The lambda picks a RaiseArguments
 * reader for each parameter; the readers keep what they hand out in that object and share one
 * refusal flag, which Call tests before it invokes the method. After the thread has ended, the
 * outcome takes either an error or the method's answer and the answers left in question records.
 */
#include "NotificationRaiser.h"

#include <array>
#include <deque>
#include <functional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <json/json.h>

#include "SimulatedConnection.h"
#include "crt/Utf.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/IZfwNotification.h"
#include "engine/interfaces/ZfwQuestion.h"
#include "engine/interfaces/ZfwRecords.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

// The arguments of one call and everything they point to, alive until the call has returned. A value of the
// wrong shape (a number out of its argument's range, a text or record that is none, an oversized buffer) is
// read as zero or null and refuses the call: the handler is not called at all.
class RaiseArguments {
 public:
  // One object serves one call: it owns the parsed values and all storage the arguments point to,
  // so it must outlive the handler.
  explicit RaiseArguments(Json::Value values) : values_(std::move(values)) {}

  // The arguments are all read before the call is made, so a refusal is known by then.
  template <typename Sink, typename Handler, typename... Arguments>
  DWORD Call(Sink* sink, Handler handler, Arguments... arguments) {
    if (refused_) {
      // This 0 is no answer. RaiseNotification asks Refused() afterwards and reports an error
      // instead.
      return 0;
    }
    // Some slots return nothing, and a void result cannot be returned as a DWORD, so the choice is
    // made at compile time and those slots answer 0.
    if constexpr (std::is_void_v<std::invoke_result_t<Handler, Sink*, Arguments...>>) {
      std::invoke(handler, sink, arguments...);
      return 0;
    } else {
      return std::invoke(handler, sink, arguments...);
    }
  }
  bool Refused() const { return refused_; }

  // A value that is no number reads as 0. A number goes through Whole, so 2.5 or 3000000000 sets
  // the refusal flag.
  int32_t Int(Json::ArrayIndex index) { return At(index).isNumeric() ? Whole<int32_t>(At(index)) : 0; }
  DWORD Dword(Json::ArrayIndex index) { return At(index).isNumeric() ? Whole<DWORD>(At(index)) : 0; }
  // Anything but a text hands the method a null pointer. An empty text differs from that: it gives
  // a valid pointer to a terminator.
  LPCWSTR Text(Json::ArrayIndex index) { return At(index).isString() ? Keep(At(index).asString()) : nullptr; }
  LPWSTR Buffer(Json::ArrayIndex index) {
    // The element is the size of the buffer in characters, not its content. Absent or 0 hands the
    // method a null pointer.
    const DWORD characters = Dword(index);
    if (characters == 0) {
      return nullptr;
    }
    // Checked before anything is allocated, so a huge number in the description costs no memory.
    if (characters > kLargestBuffer) {
      refused_ = true;
      return nullptr;
    }
    // One character more than the description asks for, all zero: 260 gives 261, so a handler that
    // fills 260 characters still leaves a terminator behind them.
    return buffers_.emplace_back(characters + 1, u'\0').data();
  }
  // The pointer leads to a cell in ints_ that starts with the described number. What a handler
  // writes there stays in this object and is not part of the outcome.
  int32_t* IntCell(Json::ArrayIndex index) { return At(index).isNumeric() ? &ints_.emplace_back(Int(index)) : nullptr; }
  DWORD* DwordCell(Json::ArrayIndex index) {
    // The same as IntCell for unsigned cells; the value must lie within a DWORD, so -1 refuses the
    // call.
    return At(index).isNumeric() ? &dwords_.emplace_back(Dword(index)) : nullptr;
  }
  ZmDetectionEvent* DetectionEvent(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    // A value that is no object becomes a null record without a refusal. Once there is an object,
    // its numbers and its item are checked and can refuse the call.
    if (!record.isObject()) {
      return nullptr;
    }
    ZmDetectionEvent& event = events_.emplace_back();
    event.flags = Whole<uint32_t>(record["flags"]);
    // The item lives in items_ and the two texts below in texts_, so the pointers in the event
    // hold as long as this object.
    event.item = Item(record["item"]);
    event.path = TextField(record, "path");
    event.shield = TextField(record, "shield");
    event.action = Whole<int32_t>(record["action"]);
    return &event;
  }
  ZmFoundItemsRecord* FoundItems(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZmFoundItemsRecord& found = founds_.emplace_back();
    // The record points to an array, so its items must lie side by side; a vector of their own
    // gives that, which the shared deque items_ does not.
    std::vector<ZmFoundItem>& items = itemLists_.emplace_back();
    const Json::Value& list = record["items"];
    // An absent or null list is an empty one. A text, number or object in its place refuses the
    // call, and the loop's own isArray test then skips it.
    if (!list.isNull() && !list.isArray()) {
      refused_ = true;
    }
    for (Json::ArrayIndex at = 0; list.isArray() && at < list.size(); ++at) {
      if (const ZmFoundItem* item = Item(list[at])) {
        // A shallow copy: the object text it points to stays in texts_, so both copies share it.
        items.push_back(*item);
      } else {
        // Item lets a null value pass as "no item", which is fine for a single field but would
        // leave a gap in a list, so a null element is refused here.
        refused_ = true;
      }
    }
    // Taken only after the last push_back, since a growing vector moves its elements. An empty
    // list gives a null pointer and a count of 0.
    found.items = items.empty() ? nullptr : items.data();
    found.count = static_cast<uint32_t>(items.size());
    found.bootScan = Whole<uint8_t>(record["bootScan"]);
    return &found;
  }
  // {"state", "location", "errorKind", "listStamp"}; the rest of the record is zero.
  const engine::_vpnStatus* VpnStatus(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    engine::_vpnStatus& status = vpnStatuses_.emplace_back();
    // Fields missing from the object read as null and so as 0: {"state": 2} gives state 2 and zero
    // for the other three.
    status.state = Whole<int32_t>(record["state"]);
    status.connectedLocationId = Whole<uint32_t>(record["location"]);
    status.errorKind = Whole<uint32_t>(record["errorKind"]);
    status.locationListStamp = Whole<uint32_t>(record["listStamp"]);
    return &status;
  }
  // {"id", "listText", "name"}.
  const engine::_vpnTunnelixServer* VpnServer(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    engine::_vpnTunnelixServer& server = vpnServers_.emplace_back();
    server.id = Whole<uint32_t>(record["id"]);
    const std::u16string listText = crt::Utf8ToUtf16(PlainText(record["listText"]));
    const std::u16string name = crt::Utf8ToUtf16(PlainText(record["name"]));
    // copy() writes no terminator. Stopping one character short of the array leaves its last
    // element at the zero the new record began with, and a longer text is cut there.
    listText.copy(server.listText, std::size(server.listText) - 1);
    name.copy(server.name, std::size(server.name) - 1);
    return &server;
  }
  // {"name", "mode"}; the rest of the record is zero.
  ZfwNetworkProfile* Profile(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZfwNetworkProfile& profile = profiles_.emplace_back();
    const std::u16string name = crt::Utf8ToUtf16(PlainText(record["name"]));
    name.copy(profile.name, std::size(profile.name) - 1);
    // The description's "mode" goes into the field named `profile`; there is no key of that name.
    profile.profile = Whole<int32_t>(record["mode"]);
    return &profile;
  }
  // {"local", "remote" ("1.2.3.4:80" or "[::1]:80"), "direction", "protocol", "pid", "kind", "level"}; the rest
  // of the record is zero. What the handler answers in it is kept for the journal.
  ZfwQuestion* Question(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZfwQuestion& question = questions_.emplace_back();
    // Both ends may be left out and are then zeroed, but a text that ReadEndpoint does not accept
    // refuses the whole call.
    question.local = Endpoint(record["local"]);
    question.remote = Endpoint(record["remote"]);
    question.direction = Whole<int32_t>(record["direction"]);
    // Read as 8 bits, so 6 or 17 passes and 256 refuses the call instead of turning into 0.
    question.protocol = Whole<uint8_t>(record["protocol"]);
    question.processId = Whole<uint32_t>(record["pid"]);
    question.kind = Whole<int32_t>(record["kind"]);
    // This field goes both ways: Answers prints it after the call, so a handler that leaves it
    // alone shows the described level again.
    question.level = Whole<int32_t>(record["level"]);
    return &question;
  }
  // {"company", "description"}; texts longer than their field are cut to it.
  const ZfwAppInfo* AppInfo(Json::ArrayIndex index) {
    const Json::Value& record = At(index);
    if (!record.isObject()) {
      return nullptr;
    }
    ZfwAppInfo& application = applications_.emplace_back();
    const std::u16string company = crt::Utf8ToUtf16(PlainText(record["company"]));
    const std::u16string description = crt::Utf8ToUtf16(PlainText(record["description"]));
    // The same cut as for the server texts: at most one character less than the array, with the
    // zero after it as the end.
    company.copy(application.companyName, std::size(application.companyName) - 1);
    description.copy(application.description, std::size(application.description) - 1);
    return &application;
  }
  // The answer fields of the question records as the handler left them, one line each.
  std::vector<std::string> Answers() const {
    std::vector<std::string> lines;
    // Reads the records the handler was given, so it means something only after the call has
    // returned. A call without a question record gives an empty list; one with it gives a line
    // such as "answer 1, remember 0, level 2".
    for (const ZfwQuestion& question : questions_) {
      lines.push_back("answer " + std::to_string(question.answer) + ", remember " + std::to_string(question.remember) +
                      ", level " + std::to_string(question.level));
    }
    return lines;
  }
  // An answer cell that is there even when the description gives no number: it then starts at 0.
  int32_t* Cell(Json::ArrayIndex index) { return &ints_.emplace_back(Int(index)); }

 private:
  // The longest text a handler writes into a buffer it is handed is a long path.
  static constexpr DWORD kLargestBuffer = 32767;

  // Const access beyond the end gives JsonCpp's null value and adds nothing, so a list that is too
  // short reads as if it were filled up with nulls.
  const Json::Value& At(Json::ArrayIndex index) const { return values_[index]; }
  // Converts the JSON text from UTF-8. A short string keeps its characters inside the string
  // object itself, so the pointer is good only because the deque leaves its elements in place.
  LPCWSTR Keep(const std::string& text) { return texts_.emplace_back(crt::Utf8ToUtf16(text)).c_str(); }
  // Absent is zero; anything but a whole number the type holds refuses the call.
  template <typename Number>
  Number Whole(const Json::Value& value) {
    if (value.isNull()) {
      return 0;
    }
    // in_range compares by value across signed and unsigned types, so -1 for a DWORD fails here
    // instead of becoming 4294967295. A number written as 2.0 is whole and passes.
    if (value.isInt64() && std::in_range<Number>(value.asInt64())) {
      return static_cast<Number>(value.asInt64());
    }
    if (value.isUInt64() && std::in_range<Number>(value.asUInt64())) {
      return static_cast<Number>(value.asUInt64());
    }
    // No exception is thrown: the remaining readers still run with a zero here, and Call then
    // keeps the handler from being invoked.
    refused_ = true;
    return 0;
  }
  // Absent is empty; anything but a text refuses the call.
  std::string PlainText(const Json::Value& value) {
    if (value.isString()) {
      return value.asString();
    }
    // The earlier value is part of the expression, so a good text read later does not clear a
    // refusal.
    refused_ = refused_ || !value.isNull();
    return {};
  }
  // Absent is no address; a text that is no address refuses the call.
  ZfwEndpoint Endpoint(const Json::Value& value) {
    ZfwEndpoint endpoint{};
    if (value.isNull()) {
      return endpoint;
    }
    // The order matters: asString is reached only for a text. After an earlier refusal the parse
    // is skipped, which loses nothing as the call will not be made.
    refused_ = refused_ || !value.isString() || !ReadEndpoint(value.asString(), endpoint);
    return endpoint;
  }
  LPCWSTR TextField(const Json::Value& record, const char* name) {
    // Unlike PlainText, this gives a null pointer for a value of another type and does not refuse
    // the call.
    return record[name].isString() ? Keep(record[name].asString()) : nullptr;
  }
  // Absent is no item; a value that is no record refuses the call.
  ZmFoundItem* Item(const Json::Value& record) {
    if (!record.isObject()) {
      // Null or absent means that there is no item; a text, number or array in its place refuses
      // the call.
      refused_ = refused_ || !record.isNull();
      return nullptr;
    }
    ZmFoundItem& item = items_.emplace_back();
    item.typeWord = Whole<uint32_t>(record["type"]);
    item.done = Whole<uint32_t>(record["done"]);
    item.chestId = Whole<uint32_t>(record["id"]);
    // The name is stored as bytes, not as UTF-16 like the other texts. It is cut one byte short of
    // the field, so the zero already there ends it.
    const std::string name = PlainText(record["name"]).substr(0, kDetectionNameBytes - 1);
    name.copy(item.detectionName, name.size());
    item.actionValue1 = Whole<uint32_t>(record["value1"]);
    item.actionValue2 = Whole<uint32_t>(record["value2"]);
    item.kindFlags = Whole<uint32_t>(record["kind"]);
    // A pointer into texts_, null when the description gives no text.
    item.object = TextField(record, "object");
    return &item;
  }

  // Const, so that reading a name or position that is missing cannot insert it.
  const Json::Value values_;
  // Set by whichever reader meets a bad value and not reset afterwards.
  bool refused_ = false;
  // Deques: what was handed out keeps its address as more is added.
  std::deque<std::u16string> texts_;
  std::deque<std::u16string> buffers_;
  // Shared by IntCell and Cell. The two differ only for a value that is no number: IntCell gives a
  // null pointer, Cell a cell holding 0.
  std::deque<int32_t> ints_;
  std::deque<DWORD> dwords_;
  // Event items are used from here directly; those of a found-items record are copied on into
  // itemLists_.
  std::deque<ZmFoundItem> items_;
  // One vector for each found-items record. The deque keeps the vectors in place, and each is
  // complete before its data pointer is taken.
  std::deque<std::vector<ZmFoundItem>> itemLists_;
  std::deque<ZmDetectionEvent> events_;
  std::deque<ZmFoundItemsRecord> founds_;
  std::deque<engine::_vpnStatus> vpnStatuses_;
  std::deque<engine::_vpnTunnelixServer> vpnServers_;
  std::deque<ZfwNetworkProfile> profiles_;
  // Answers reads these back after the call, the one store here whose content reaches the outcome.
  std::deque<ZfwQuestion> questions_;
  std::deque<ZfwAppInfo> applications_;
};

// Says which pointer in Sinks a slot calls through. RaiseNotification tests that pointer before
// the lambda runs, so the lambdas use it without a test of their own; a wrong kind in a row would
// test one sink and call the other.
enum SinkKind { kCore, kFirewall };

// One row of the slot table: the name a caller asks for, the sink it needs, and the lambda that
// reads the arguments and makes the call.
struct SlotRaiser {
  // A view is enough, as the names are string literals and last as long as the program.
  std::string_view name;
  SinkKind sink;
  // Records the engine has not described yet are raised as null.
  std::function<DWORD(const Sinks&, RaiseArguments&)> raise;
};

// The table of slots that can be raised. A new slot needs a row whose readers match the method's
// parameters in type and order, with the number in each reader giving the position in the JSON
// array. For OnHardenedModeAlert, ["a", 2, "b", 1] becomes the text "a", a pointer to a cell
// holding 2, the text "b" and the number 1. For GetStatusSummary, a 64 at position 1 is a buffer
// size and hands over room for 65 characters.
const std::vector<SlotRaiser>& SlotRaisers() {
  // Built on the first request and kept, so the row pointers from FindRaiser stay valid. Within a
  // row the language leaves open which reader runs first, so no reader may depend on another
  // having run. Elements that a row does not read, such as surplus ones or those of parameters
  // passed as nullptr, are ignored and do not refuse the call.
  static const std::vector<SlotRaiser> raisers = {
      {"OnVirusBlocked", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnVirusBlocked, a.Dword(0), a.DetectionEvent(1), a.Int(2), a.Text(3), a.Dword(4)); }},
      {"OnRootkitOrSuspiciousFound", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRootkitOrSuspiciousFound, a.FoundItems(0)); }},
      {"OnThreatDetected", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnThreatDetected, nullptr); }},
      {"OnBehaviorShieldAlert", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnBehaviorShieldAlert, a.Int(0), a.Text(1), a.Text(2), a.Text(3), a.Dword(4), a.Int(5), a.Int(6), a.IntCell(7)); }},
      {"OnAuthorizationRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnAuthorizationRequest, nullptr); }},
      {"OnAutoSandboxQuestion", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnAutoSandboxQuestion, a.Text(0), a.Text(1), a.Text(2), a.Int(3), a.IntCell(4), a.Int(5)); }},
      {"OnFileReputationOnDownload", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnFileReputationOnDownload, a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.IntCell(4)); }},
      {"OnHardenedModeAlert", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnHardenedModeAlert, a.Text(0), a.IntCell(1), a.Text(2), a.Int(3)); }},
      {"OnRebootRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRebootRequest, a.Int(0)); }},
      {"OnAutoSandboxScanStarted", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnAutoSandboxScanStarted, a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6), a.Text(7), a.Int(8)); }},
      {"OnAutoSandboxScanProgress", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnAutoSandboxScanProgress, a.Int(0), a.Int(1), a.Int(2)); }},
      {"OnSandboxInfo", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnSandboxInfo, a.Int(0)); }},
      {"OnUpdateResult", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnUpdateResult, a.Int(0)); }},
      {"OnUnsecuredWifi", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnUnsecuredWifi, a.Text(0)); }},
      {"Reserved14", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved14, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved15", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved15, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved16", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved16, a.Dword(0), a.Dword(1)); }},
      {"OnShowPageRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowPageRequest, a.Text(0), a.Int(1), a.Int(2), a.Text(3)); }},
      {"Reserved18", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved18, a.Dword(0), a.Dword(1)); }},
      {"OnShowTaskbarPopup", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowTaskbarPopup, a.Int(0), a.Int(1), a.Text(2), a.Text(3)); }},
      {"OnShowSandmoorBrowserPage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowSandmoorBrowserPage, a.Text(0)); }},
      {"GetAppVisibility", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::GetAppVisibility, a.IntCell(0)); }},
      {"OnShowThreatToast", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowThreatToast, a.Text(0)); }},
      {"OnShredderProgress", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShredderProgress, a.Int(0), a.Int(1), a.Text(2)); }},
      {"OnLanguageChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnLanguageChanged, a.Int(0)); }},
      {"OnShowStringMessage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowStringMessage, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved26", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved26, a.Dword(0)); }},
      {"Reserved27", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved27, a.Dword(0)); }},
      {"OnShowRemoteContent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowRemoteContent, a.Int(0)); }},
      {"Reserved29", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved29, a.Dword(0)); }},
      {"Reserved30", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved30, a.Dword(0)); }},
      {"Reserved31", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved31, a.Dword(0)); }},
      {"OnRefreshUi", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRefreshUi, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Dword(4)); }},
      {"OnShowDialogRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowDialogRequest, a.Int(0), a.Text(1), a.Buffer(2), a.DwordCell(3), a.Dword(4), a.Int(5), a.Int(6), a.Int(7), a.Text(8)); }},
      {"OnSslProtocolWarning", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnSslProtocolWarning, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Text(4), a.Dword(5), a.Int(6)); }},
      {"OnShowStringMessages", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowStringMessages, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3)); }},
      {"Reserved36", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved36, a.Dword(0), a.Dword(1), a.Dword(2)); }},
      {"Reserved37", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved37, a.Dword(0), a.Dword(1)); }},
      {"Reserved38", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved38, a.Dword(0), a.Dword(1), a.Dword(2)); }},
      {"Reserved39", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved39, a.Dword(0), a.Dword(1)); }},
      {"OnSslSecurityException", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnSslSecurityException, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Dword(4), a.Dword(5), a.Dword(6), a.IntCell(7), a.IntCell(8)); }},
      {"OnShowFixedMessage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowFixedMessage); }},
      {"OnMailSignatureToaster", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnMailSignatureToaster, a.IntCell(0)); }},
      {"OnShowMailSslSettings", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowMailSslSettings); }},
      {"OnTasksChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTasksChanged); }},
      {"OnComponentsChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnComponentsChanged); }},
      {"OnShowHomePage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowHomePage, a.Dword(0)); }},
      {"OnShowScanPage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowScanPage); }},
      {"OnUpdateDefinitionsRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnUpdateDefinitionsRequest); }},
      {"OnExplorerScanRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnExplorerScanRequest, a.Text(0)); }},
      {"OnFixUnprotectedRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnFixUnprotectedRequest); }},
      {"GetStatusSummary", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::GetStatusSummary, a.IntCell(0), a.Buffer(1), a.Buffer(2), a.IntCell(3), a.IntCell(4), a.Buffer(5), a.Buffer(6), a.Buffer(7)); }},
      {"IsRefreshNeeded", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::IsRefreshNeeded, a.IntCell(0)); }},
      {"OnShowSandmoorGadgetPage", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnShowSandmoorGadgetPage); }},
      {"OnRemoteAssistanceEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRemoteAssistanceEvent, a.Int(0), a.Int(1)); }},
      {"OnRemoteAssistanceEnded", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRemoteAssistanceEnded); }},
      {"OnRemoteAssistanceRequest", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnRemoteAssistanceRequest, a.Int(0), a.Int(1), a.IntCell(2)); }},
      {"OnTunnelixStateChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixStateChanged); }},
      {"OnTunnelixServerChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixServerChanged, a.VpnServer(0)); }},
      {"OnTunnelixEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixEvent, a.Int(0)); }},
      {"OnTunnelixStatusChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixStatusChanged, a.VpnStatus(0)); }},
      {"Reserved61", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved61, a.Dword(0)); }},
      {"OnTunnelixAccountChanged", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixAccountChanged, nullptr); }},
      {"OnTunnelixAutoConnectEvent", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixAutoConnectEvent, a.Int(0), a.Text(1)); }},
      {"OnTunnelixError", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnTunnelixError, a.Int(0), a.Int(1)); }},
      {"OnPostCommand", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnPostCommand, a.Text(0)); }},
      {"OnSkipfastResult", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::OnSkipfastResult, a.Int(0), a.Int(1)); }},
      {"GetRecycleBinInfo", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::GetRecycleBinInfo, a.Dword(0), a.Dword(1)); }},
      {"EmptyRecycleBin", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::EmptyRecycleBin, a.Dword(0), a.Dword(1)); }},
      {"Reserved69", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved69); }},
      {"Reserved70", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved70, a.Dword(0)); }},
      {"Reserved71", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::Reserved71, a.Dword(0)); }},
      {"GetRemoteContentUrl", kCore, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.core, &IZemroNotification::GetRemoteContentUrl, a.Buffer(0), a.Int(1)); }},
      {"OnFirewallQuestion", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnFirewallQuestion, a.Question(0), a.AppInfo(1)); }},
      {"OnFirewallSettingsChanged", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnFirewallSettingsChanged, a.Dword(0)); }},
      {"OnNetworkDetected", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnNetworkDetected, a.Profile(0), a.Cell(1)); }},
      {"OnFirewallProfileChanged", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnFirewallProfileChanged, a.Profile(0)); }},
      {"IsUiReady", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::IsUiReady, a.Dword(0)); }},
      {"OnFirewallStateChanged", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnFirewallStateChanged); }},
      {"OnFirewallRuleApplied", kFirewall, [](const Sinks& sinks, RaiseArguments& a) -> DWORD { return a.Call(sinks.firewall, &IZfwNotification::OnFirewallRuleApplied, a.Dword(0), a.Dword(1), a.Dword(2), a.Dword(3), a.Int(4)); }},
  };
  return raisers;
}

const SlotRaiser* FindRaiser(std::string_view slot) {
  for (const SlotRaiser& raiser : SlotRaisers()) {
    // The match is exact, case included.
    if (raiser.name == slot) {
      return &raiser;
    }
  }
  return nullptr;
}

std::optional<Json::Value> ParseArray(const std::string& text, std::string& error) {
  // The parser puts its own message into `error`, which reaches the caller unchanged through the
  // outcome.
  std::optional<Json::Value> read = outsidejson::ParseOutsideJson(text, &error);
  if (!read) {
    return std::nullopt;
  }
  Json::Value& values = *read;
  // The text "null" counts as an empty list, the same as "[]".
  if (values.isNull()) {
    values = Json::Value(Json::arrayValue);
  }
  // A lone value is not wrapped: 5 is refused here, and a slot with one number needs [5].
  if (!values.isArray()) {
    error = "the arguments are no JSON array";
    return std::nullopt;
  }
  return values;
}

}  // namespace

// The checks run in a fixed order: slot, sink, argument text, argument shapes. The first that
// fails puts its text into `error` and returns, leaving the answer as the outcome was created
// with. In the first three cases no thread is started.
RaiseOutcome RaiseNotification(const Sinks& sinks, const std::string& slot, const std::string& arguments) {
  RaiseOutcome outcome;
  const SlotRaiser* raiser = FindRaiser(slot);
  if (raiser == nullptr) {
    outcome.error = "no such slot";
    return outcome;
  }
  // The cast gives both branches of the conditional a common pointer type, as the two sinks are
  // different interfaces.
  if ((raiser->sink == kCore ? static_cast<const void*>(sinks.core) : sinks.firewall) == nullptr) {
    outcome.error = kNoSinkRegistered;
    return outcome;
  }
  // An empty text stands for no arguments and is replaced before parsing. Every reader of the slot
  // then sees null, which gives zeros and null pointers.
  std::optional<Json::Value> values = ParseArray(arguments.empty() ? std::string("[]") : arguments, outcome.error);
  if (!values) {
    return outcome;
  }
  // Lives in this function and not in the thread, so the records the handler changed are still
  // there for Answers.
  RaiseArguments call(std::move(*values));
  DWORD answer = 0;
  // The handler runs on a new thread while this one waits. A handler that itself waits for the
  // calling thread would therefore never return, and an exception that escapes it ends the
  // program.
  std::thread engineThread([&] { answer = raiser->raise(sinks, call); });
  // The lambda refers to locals of this function, so it must have ended before they are read or go
  // away; join also makes its writes to `answer` and `call` visible here.
  engineThread.join();
  // Known only now, since the readers run inside the slot's lambda. The handler was not called in
  // this case, so `answer` is just the 0 from Call and is not passed on.
  if (call.Refused()) {
    outcome.error = "an argument is of the wrong shape";
    return outcome;
  }
  outcome.answer = answer;
  // Taken even when the slot has no question record; the list is then empty.
  outcome.recordAnswers = call.Answers();
  return outcome;
}

}  // namespace enginesim
