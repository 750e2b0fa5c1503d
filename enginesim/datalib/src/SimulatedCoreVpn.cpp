// The simulated core's VPN: its status record and its locations, read from the engine's state section.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <json/json.h>

#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "TunnelixStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

// Answers the VPN calls from text in the state section: each number has its own entry, and the
// locations share one, as "id|list text|name" records joined by ";". KeepRaisedTunnelixState
// writes those entries when a status change is raised, and the Get methods read them afresh on
// each call, so a raised change shows in the next answer. StoredServers reads the list format that
// ServerListText writes, so the two must change together.
constexpr const char* kBuiltInServers =
    "1|Netherlands - Amsterdam|Amsterdam;2|Germany - Frankfurt|Frankfurt;3|United States - New York|New York";

// Empty parts are kept, and even empty text gives one part, which is why StoredServers may read
// fields[0] unchecked. "a;" gives "a" and "": after the last part, start becomes size + 1 and ends
// the loop.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Cuts the text to N - 1 units and writes no terminator itself, so the field must already be
// zeroed, as it is in the value-initialised elements of StoredServers.
template <size_t N>
void CopyField(WCHAR (&field)[N], const std::string& utf8) {
  const std::u16string text = crt::Utf8ToUtf16(utf8).substr(0, N - 1);
  std::copy(text.begin(), text.end(), field);
}

std::vector<engine::_vpnTunnelixServer> StoredServers(SimulatedEngine& engine) {
  std::string text;
  if (ReadEntry(engine, kStateSection, kStateTunnelixServers, text) != ERROR_SUCCESS) {
    text = kBuiltInServers;
  }
  std::vector<engine::_vpnTunnelixServer> servers;
  // Stored empty text means no locations, unlike a failed read, which gives the built-in ones.
  // Without this check Split would turn it into one blank server with id 0.
  for (const std::string& entry : text.empty() ? std::vector<std::string>() : Split(text, ';')) {
    const std::vector<std::string> fields = Split(entry, '|');
    engine::_vpnTunnelixServer& server = servers.emplace_back();
    server.id = static_cast<uint32_t>(ParseDecimal(fields[0]).value_or(0));
    CopyField(server.listText, fields.size() > 1 ? fields[1] : "");
    CopyField(server.name, fields.size() > 2 ? fields[2] : "");
  }
  return servers;
}

// The state keeps 32-bit numbers; the raiser refuses a record holding any other.
void KeepNumber(SimulatedEngine& engine, const char* key, const Json::Value& value) {
  // A member missing from the raised record arrives here as null, so the number stored before
  // stays.
  if (value.isInt()) {
    WriteEntry(engine, kStateSection, key, std::to_string(value.asInt()));
  }
}

std::string MemberText(const Json::Value& server, const char* name) {
  return server[name].isString() ? server[name].asString() : std::string();
}

std::string ServerListText(const Json::Value& servers) {
  std::string text;
  for (const Json::Value& server : servers) {
    // JsonCpp refuses a lookup by name on a value that is neither an object nor null, so other
    // elements are passed over.
    if (!server.isObject()) {
      continue;
    }
    const int32_t id = server["id"].isInt() ? server["id"].asInt() : 0;
    text += (text.empty() ? "" : ";") + std::to_string(id) + "|" + MemberText(server, "listText") + "|" +
            MemberText(server, "name");
  }
  return text;
}

}  // namespace

engine::_vpnStatus StoredTunnelixStatus(SimulatedEngine& engine) {
  engine::_vpnStatus status;
  status.state = StateValue(engine, kStateTunnelixConnection, 0);
  // The words after the state, which the record's layout leaves unnamed.
  const std::array<uint32_t, 2> fairUse = {static_cast<uint32_t>(StateValue(engine, kStateTunnelixFairUseLimit, 0)),
                                           static_cast<uint32_t>(StateValue(engine, kStateTunnelixFairUseLeft, 0))};
  // Copies eight bytes, the limit first and then what is left of it, so opaque1 must hold at least
  // two 32-bit words.
  std::memcpy(status.opaque1, fairUse.data(), sizeof fairUse);
  status.connectedLocationId = static_cast<uint32_t>(StateValue(engine, kStateTunnelixLocation, 0));
  status.errorKind = static_cast<uint32_t>(StateValue(engine, kStateTunnelixErrorKind, 0));
  status.blockWord = static_cast<uint32_t>(StateValue(engine, kStateTunnelixWord, 0));
  status.locationListStamp = static_cast<uint32_t>(StateValue(engine, kStateTunnelixListStamp, 0));
  return status;
}

void KeepRaisedTunnelixState(SimulatedEngine& engine, const std::string& slot, const std::string& arguments) {
  if (slot != "OnTunnelixStatusChanged" && slot != "OnTunnelixEvent") {
    return;
  }
  const std::optional<Json::Value> values = outsidejson::ParseOutsideJson(arguments);
  if (!values || !values->isArray()) {
    return;
  }
  // An empty array gives null here, which both branches below ignore.
  const Json::Value& first = (*values)[0];
  // This slot carries the bare connection number: [2] stores 2 and leaves location, error and list
  // alone.
  if (slot == "OnTunnelixEvent") {
    KeepNumber(engine, kStateTunnelixConnection, first);
    return;
  }
  if (!first.isObject()) {
    return;
  }
  KeepNumber(engine, kStateTunnelixConnection, first["state"]);
  KeepNumber(engine, kStateTunnelixLocation, first["location"]);
  KeepNumber(engine, kStateTunnelixErrorKind, first["errorKind"]);
  KeepNumber(engine, kStateTunnelixListStamp, first["listStamp"]);
  // Without a "servers" array the stored list stays; an empty array stores empty text, hence no
  // locations.
  if (first["servers"].isArray()) {
    WriteEntry(engine, kStateSection, kStateTunnelixServers, ServerListText(first["servers"]));
  }
}

DWORD SimulatedCore::GetTunnelixStatus(BYTE* record, DWORD size) {
  return engine_.Call("GetTunnelixStatus", std::to_string(size), [&]() -> DWORD {
    // A larger buffer is accepted, but only the record's own bytes are written. The constant must
    // not fall below sizeof status, or the copy would overrun.
    if (record == nullptr || size < kTunnelixStatusRecordSize) {
      return ERROR_INVALID_PARAMETER;
    }
    const engine::_vpnStatus status = StoredTunnelixStatus(engine_);
    std::memcpy(record, &status, sizeof status);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetTunnelixServerCount(int32_t* count) {
  return engine_.Call("GetTunnelixServerCount", "", [&]() -> DWORD {
    if (count == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *count = static_cast<int32_t>(StoredServers(engine_).size());
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetTunnelixServers(engine::_vpnTunnelixServer* servers, int32_t capacity, int32_t* count) {
  return engine_.Call("GetTunnelixServers", std::to_string(capacity), [&]() -> DWORD {
    // Refusing a capacity below 1 first keeps the cast below from turning -1 into a huge size.
    if (servers == nullptr || count == nullptr || capacity <= 0) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::vector<engine::_vpnTunnelixServer> stored = StoredServers(engine_);
    // Nothing is copied when the list does not fit, but count tells the room needed: capacity 2
    // against the three built-in locations gives 3.
    if (stored.size() > static_cast<size_t>(capacity)) {
      *count = static_cast<int32_t>(stored.size());
      return ERROR_INSUFFICIENT_BUFFER;
    }
    std::copy(stored.begin(), stored.end(), servers);
    *count = static_cast<int32_t>(stored.size());
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
