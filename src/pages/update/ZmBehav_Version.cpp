/*
 * Turns a "version_type" name into display text and keeps it current in the element that carries
 * it. Refresh() passes the name to VersionFactText(), which reads the engine's status record
 * afresh on each call and looks the name up in two tables. AnyTimeFacts() is searched first and
 * works without a running engine, even with a null core. EngineFacts() holds a pair of functions
 * per name, one for a running engine and one for a stopped one. Refresh() runs on attach, on the
 * refresh event and on each status change notice.
 */
#include "pages/update/ZmBehav_Version.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/texts/EditionTexts.h"
#include "app/base/texts/LocalDateTimeText.h"
#include "crt/Clock.h"
#include "engine/VersionFormat.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/update/FormatLocaleNumber.h"

namespace {

constexpr UINT kUnknownString = 316;
constexpr UINT kNewerDefinitionsString = 302;
constexpr UINT kRestartString = 366;
constexpr UINT kLatestDefinitionsString = 373;
constexpr UINT kAttemptDateString = 435;
constexpr UINT kAttemptMinutesString = 436;
constexpr UINT kNewerProgramString = 709;
constexpr UINT kLastCheckString = 2163;
constexpr UINT kStreamingConnectedString = 7564;
constexpr UINT kStreamingDisconnectedString = 7565;
constexpr UINT kStreamingOnString = 6937;
constexpr UINT kStreamingOffString = 7562;
constexpr DWORD kEmailSize = 260;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
// 100-nanosecond intervals between 1601 and 1970.
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ULL;

// The facts of the engine's status record, by their byte offsets.
struct VersionFacts {
  bool running = false;
  uint32_t definitionsVersion = 0;
  int64_t definitionsDate = 0;
  uint32_t detections = 0;
  uint32_t programVersion = 0;
  uint32_t latestDefinitionsVersion = 0;
  uint32_t latestProgramVersion = 0;
  int64_t lastAttempt = 0;
  int64_t programDate = 0;
};

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for Value.
// The caller must keep offset plus size within the record.
template <typename Value>
Value At(const std::array<BYTE, kStatusRecordSize>& record, size_t offset) {
  Value value{};
  std::memcpy(&value, record.data() + offset, sizeof(value));
  return value;
}

VersionFacts ReadFacts(IZemroCore* core) {
  // Zero-filled, so with a null core each version, date and count below comes out as 0.
  std::array<BYTE, kStatusRecordSize> record{};
  if (core != nullptr) {
    core->GetStatus(record.data(), kStatusRecordSize);
  }
  VersionFacts facts;
  // running implies a non-null core. VersionFactText() relies on this when it dereferences the
  // pointer.
  facts.running = core != nullptr && (At<uint32_t>(record, kStatusWordOffset) & kStatusServiceStopped) == 0;
  // The offset and the type must both match the engine's record layout: the dates are 8 bytes
  // wide, the versions and the count 4.
  facts.definitionsVersion = At<uint32_t>(record, 80);
  facts.definitionsDate = At<int64_t>(record, 88);
  facts.detections = At<uint32_t>(record, 96);
  facts.programVersion = At<uint32_t>(record, kStatusVersionOffset);
  facts.latestDefinitionsVersion = At<uint32_t>(record, 108);
  facts.latestProgramVersion = At<uint32_t>(record, 112);
  facts.lastAttempt = At<int64_t>(record, 120);
  facts.programDate = At<int64_t>(record, 1336);
  return facts;
}

std::u16string Text(UINT id) { return htmlui::LanguageString(id); }

std::u16string DateTimeText(int64_t time) {
  std::u16string text;
  JoinTwoStringsWithSpace(text, time);
  return text;
}

int64_t NowSeconds() {
  // File time counts 100-nanosecond units, so 10000000 of them make a second. 116444736010000000
  // gives 1, one second after the start of 1970.
  return static_cast<int64_t>((crt::CurrentClock().SystemFileTime() - kUnixEpochFileTime) / 10000000ULL);
}

std::u16string LatestAttemptText(int64_t attempt) {
  const int64_t elapsed = NowSeconds() - attempt;
  const int64_t days = elapsed / kSecondsPerDay;
  // hours is what remains after whole days, and minutes what remains after whole hours. 90000
  // seconds elapsed give 1 day, 1 hour and 0 minutes.
  const int64_t hours = elapsed / kSecondsPerHour - 24 * days;
  const int64_t minutes = elapsed / kSecondsPerMinute - 60 * (elapsed / kSecondsPerHour);
  // Within the first hour the text gives the minutes, such as 50 for 3000 seconds; from one full
  // hour on it gives the date and time of the attempt.
  if (days + hours == 0) {
    return FormatCheckedW(Text(kAttemptMinutesString), minutes);
  }
  return FormatCheckedW(Text(kAttemptDateString), DateTimeText(attempt).c_str());
}

std::u16string ProgramLatestInfo(const VersionFacts& facts) {
  // Equal versions give no text. Otherwise the result has two lines: the latest version, then the
  // time of the last attempt.
  if (facts.programVersion == facts.latestProgramVersion) {
    return {};
  }
  return FormatCheckedW(Text(kNewerProgramString), FormatProgramVersion(facts.latestProgramVersion).c_str()) + u"\r\n" +
         Text(kLastCheckString) + u" " + DateTimeText(facts.lastAttempt);
}

std::u16string DefinitionsLatestInfo(const VersionFacts& facts) {
  // Definitions at or above the latest known version give no text. That includes a latest version
  // of 0, since both numbers are unsigned.
  if (facts.definitionsVersion >= facts.latestDefinitionsVersion) {
    return {};
  }
  return Text(kNewerDefinitionsString) + u"   " +
         FormatCheckedW(Text(kLatestDefinitionsString), FormatVpsVersion(facts.latestDefinitionsVersion).c_str());
}

std::u16string Detections(uint32_t count) {
  std::u16string text;
  // The result can be ignored because a failed call leaves text untouched, and so empty.
  FormatLocaleNumber(static_cast<int32_t>(count), text);
  return text;
}

std::u16string RestartText(IZemroCore& core) { return core.IsRestartPending() != 0 ? Text(kRestartString) : u""; }

// read tells an answer from the engine apart from the zero defaults.
struct CloudState {
  bool read = false;
  uint32_t connected = 0;
  int64_t latest = 0;
};

CloudState ReadCloud(IZemroCore* core) {
  std::array<BYTE, kCloudConnectionRecordSize> record{};
  CloudState state;
  // The fields are copied only after the call answered 0, so a null core or a failed read leaves
  // both at 0.
  if (core != nullptr && core->GetCloudConnectionState(record.data(), kCloudConnectionRecordSize) == 0) {
    state.read = true;
    std::memcpy(&state.connected, record.data(), sizeof(state.connected));
    std::memcpy(&state.latest, record.data() + 8, sizeof(state.latest));
  }
  return state;
}

std::u16string StreamingConnectionText(IZemroCore* core) {
  int32_t value = 0;
  // A null core, a failed read and a stored 0 all count as off.
  const bool on = core != nullptr && core->GetPropertyInt(settings_keys::kStreamingUpdates, &value) == 0 && value != 0;
  return Text(on ? kStreamingOnString : kStreamingOffString);
}

std::u16string AccountEmail(IZemroCore* core) {
  std::array<WCHAR, kEmailSize> email{};
  // Both a null core and a property that cannot be read give an empty text, not an error.
  if (core == nullptr || core->GetPropertyString(settings_keys::kAccountEmail, email.data(), kEmailSize) != 0) {
    return {};
  }
  return email.data();
}

// Facts read while the engine runs; a stopped engine gives `stopped` instead.
struct EngineFact {
  std::function<std::u16string(const VersionFacts&, IZemroCore&)> running;
  std::function<std::u16string()> stopped;
};

// The two answers for a stopped engine: nothing for facts about newer versions, restarts and
// attempts, and the "unknown" string for facts about the current definitions.
std::u16string Nothing() { return {}; }
std::u16string Unknown() { return Text(kUnknownString); }

const std::map<std::u16string_view, EngineFact>& EngineFacts() {
  // Built once, on first use. The keys are views of string literals, which live as long as the
  // program, and the lambdas capture nothing, so the facts and the core must come in as arguments.
  // The core is a reference because this side runs only when it exists.
  static const std::map<std::u16string_view, EngineFact> facts = {
      {u"izms_version_current",
       {[](const VersionFacts& f, IZemroCore&) { return FormatVpsVersion(f.definitionsVersion); }, Unknown}},
      {u"program_version_latest",
       {[](const VersionFacts& f, IZemroCore&) { return FormatProgramVersion(f.latestProgramVersion); }, Nothing}},
      {u"izms_version_latest",
       {[](const VersionFacts& f, IZemroCore&) { return FormatVpsVersion(f.latestDefinitionsVersion); }, Nothing}},
      {u"izms_date_current",
       {[](const VersionFacts& f, IZemroCore&) { return DateTimeText(f.definitionsDate); }, Unknown}},
      {u"izms_detection_current",
       {[](const VersionFacts& f, IZemroCore&) { return Detections(f.detections); }, Unknown}},
      {u"program_version_latest_info",
       {[](const VersionFacts& f, IZemroCore&) { return ProgramLatestInfo(f); }, Nothing}},
      {u"program_version_restart", {[](const VersionFacts&, IZemroCore& core) { return RestartText(core); }, Nothing}},
      {u"izms_version_restart", {[](const VersionFacts&, IZemroCore& core) { return RestartText(core); }, Nothing}},
      {u"latest_update_attempt",
       {[](const VersionFacts& f, IZemroCore&) { return LatestAttemptText(f.lastAttempt); }, Nothing}},
      {u"izms_version_latest_info",
       {[](const VersionFacts& f, IZemroCore&) { return DefinitionsLatestInfo(f); }, Nothing}},
  };
  return facts;
}

// Facts that do not depend on the engine's service.
const std::map<std::u16string_view, std::function<std::u16string(const VersionFacts&, IZemroCore*)>>& AnyTimeFacts() {
  // These functions take the core as a pointer because it may be null here. Each one must cope
  // with that or pass it to a helper that does.
  static const std::map<std::u16string_view, std::function<std::u16string(const VersionFacts&, IZemroCore*)>> facts = {
      {u"program_version_current",
       [](const VersionFacts& f, IZemroCore*) {
         // Version 0 is what an unfilled record gives, for example with a null core, so it is
         // shown as unknown.
         return f.programVersion == 0 ? Text(kUnknownString) : FormatProgramVersion(f.programVersion);
       }},
      {u"program_version_current_date", [](const VersionFacts& f, IZemroCore*) { return DateTimeText(f.programDate); }},
      {u"product_name",
       [](const VersionFacts&, IZemroCore* core) {
         return GetEditionDisplayName(GetEditionCode(kInstalledEdition, core));
       }},
      {u"product_name_no_logo",
       [](const VersionFacts&, IZemroCore* core) { return Text(GetEditionNameStringId(core)); }},
      {u"streaming_updates_status",
       [](const VersionFacts&, IZemroCore* core) {
         const CloudState cloud = ReadCloud(core);
         return Text(cloud.read && cloud.connected != 0 ? kStreamingConnectedString : kStreamingDisconnectedString);
       }},
      {u"streaming_updates_latest",
       [](const VersionFacts&, IZemroCore* core) {
         const CloudState cloud = ReadCloud(core);
         // A time of 0 means that there is no update to date, so dashes are shown instead of a
         // date in 1970.
         return cloud.read && cloud.latest != 0 ? DateTimeText(cloud.latest) : std::u16string(u"---");
       }},
      {u"streaming_updates_connection",
       [](const VersionFacts&, IZemroCore* core) { return StreamingConnectionText(core); }},
      {u"account_email", [](const VersionFacts&, IZemroCore* core) { return AccountEmail(core); }},
  };
  return facts;
}

}  // namespace

std::u16string VersionFactText(std::u16string_view type, IZemroCore* core) {
  const VersionFacts facts = ReadFacts(core);
  // Searched before the engine's state is considered, so these names give the same kind of answer
  // whether or not the service runs.
  if (const auto anyTime = AnyTimeFacts().find(type); anyTime != AnyTimeFacts().end()) {
    return anyTime->second(facts, core);
  }
  const auto engineFact = EngineFacts().find(type);
  // A name found in neither table gives an empty text.
  if (engineFact == EngineFacts().end()) {
    return {};
  }
  // *core is reached only when running is true, and ReadFacts() never sets that for a null core.
  return facts.running ? engineFact->second.running(facts, *core) : engineFact->second.stopped();
}

ZmBehav_Version::ZmBehav_Version(ZmAppContext& context)
    : ZmBehav("ZmBehav_Version", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL), context_(context) {}

void ZmBehav_Version::attached(HELEMENT element) {
  // Subscribing alone shows nothing until the status next changes, so the first text is set right
  // after it.
  SubscribeToNotification(AppEvent::kStatusChanged, element);
  Refresh(element);
}

BOOL ZmBehav_Version::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // Lets other code ask for a new text without a status change. Other events go to the base class.
  if (event.cmd == kRefreshEvent) {
    Refresh(element);
    return TRUE;
  }
  return ZmBehav::handle_event(element, event);
}

void ZmBehav_Version::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kStatusChanged) {
    Refresh(element);
  }
}

int ZmBehav_Version::Refresh(HELEMENT element) {
  htmlayout::dom::element shown(element);
  const char16_t* type = shown.get_attribute("version_type");
  // get_attribute() gives null when the attribute is absent, and a string_view must not be built
  // from a null pointer.
  const std::u16string text = VersionFactText(type != nullptr ? type : u"", context_.Core());
  shown.set_text(text.c_str(), text.size());
  shown.update();
  return 1;
}
