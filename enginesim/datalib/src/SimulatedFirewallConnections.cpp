/*
 * Serves the connections page from one table, seeded from a file on first use. A watcher polls
 * with its callback, which carries an id the table uses to tell watchers apart, and receives the
 * deliveries the table has for that id. Process names are looked up in the same table, and killing
 * a connection removes it there. Tests and scenarios change the table through ChangeConnections,
 * so what they do reaches watchers by the same path.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "StoreLocation.h"
#include "crt/ErrorCodes.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

// Unlike an empty text, nullopt says there is no seed to read, and the table then simply starts
// empty.
std::optional<std::string> SeedText() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return std::nullopt;
  }
  std::ifstream file(*folder / kSeedConnectionsFileName, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The length counts characters with the closing zero, both in and out. A path of 10 characters
// needs 11: with a length of 10, or a null buffer, the caller gets 122 and a length of 11 and can
// call again. An unknown path leaves the length as it was.
DWORD CopyPath(const std::optional<std::u16string>& path, LPWSTR buffer, DWORD* length) {
  if (length == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!path) {
    return ERROR_NOT_FOUND;
  }
  const auto needed = static_cast<DWORD>(path->size() + 1);
  if (buffer == nullptr || *length < needed) {
    *length = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::copy(path->begin(), path->end(), buffer);
  buffer[path->size()] = u'\0';
  *length = needed;
  return ERROR_SUCCESS;
}

// Taken while the arguments are built, so the journal shows the size the caller offered and not
// the one CopyPath writes back.
std::string SizeText(const DWORD* length) { return length != nullptr ? std::to_string(*length) : "(null)"; }

// Hands the callback the address of the delivery's own record, not a copy made for it.
void Deliver(IZfwConnectionCallback& callback, const ConnectionDelivery& delivery) {
  switch (delivery.kind) {
    case ConnectionDelivery::Kind::Added:
      callback.OnConnectionAdded(&delivery.record);
      break;
    case ConnectionDelivery::Kind::Changed:
      callback.OnConnectionChanged(&delivery.record);
      break;
    case ConnectionDelivery::Kind::Removed:
      callback.OnConnectionRemoved(&delivery.record);
      break;
  }
}

// A description given alone or as the one element of an array (a scenario step's arguments).
std::optional<Json::Value> DescriptionOf(const std::string& text) {
  std::optional<Json::Value> value = outsidejson::ParseOutsideJson(text);
  // Only an array of exactly one element is unwrapped. An empty or longer array is returned as it
  // is, and text that does not parse gives nullopt.
  if (value && value->isArray() && value->size() == 1) {
    return (*value)[0];
  }
  return value;
}

}  // namespace

// Each use of the table in this file goes through here, so whichever call comes first, a poll, a
// name lookup or a test's change, finds the seed connections already in place.
ConnectionTable& SimulatedFirewall::Connections() {
  std::call_once(seeded_, [this] {
    if (const std::optional<std::string> text = SeedText()) {
      AddSeedConnections(connections_, *text);
    }
  });
  return connections_;
}

int SimulatedFirewall::WatcherId(IZfwConnectionCallback* callback) {
  // An id of 0 means the callback has none yet. It gets one on its first poll or reset and keeps
  // it, so later calls continue as the same watcher. The callback must not be null.
  if (callback->GetId() == 0) {
    callback->SetId(Connections().NewWatcherId());
  }
  return callback->GetId();
}

DWORD SimulatedFirewall::PollConnections(IZfwConnectionCallback* callback) {
  // Found before the call so the journal can show it; a callback thus gets its id even when an
  // injected status stops the poll. Null is journaled as 0.
  const int id = callback != nullptr ? WatcherId(callback) : 0;
  return engine_.Call("Firewall::PollConnections", std::to_string(id), [&]() -> DWORD {
    if (callback == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // Delivered outside the table's lock: the callbacks ask for process names.
    for (const ConnectionDelivery& delivery : Connections().Poll(id)) {
      Deliver(*callback, delivery);
    }
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedFirewall::ResetConnections(IZfwConnectionCallback* callback) {
  const int id = callback != nullptr ? WatcherId(callback) : 0;
  return engine_.Call("Firewall::ResetConnections", std::to_string(id), [&]() -> DWORD {
    if (callback == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // Affects this watcher's id alone; the callback itself is not called here and hears from the
    // table at its next poll.
    Connections().Reset(id);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedFirewall::GetConnectionProcessName(const ZfwConnection* connection, LPWSTR buffer, DWORD* length) {
  const std::string key = connection != nullptr ? KeyText(connection->key) : "(null)";
  return engine_.Call("Firewall::GetConnectionProcessName", key + ", " + SizeText(length), [&]() -> DWORD {
    if (connection == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return CopyPath(Connections().PathOfConnection(KeyOf(*connection)), buffer, length);
  });
}

DWORD SimulatedFirewall::GetProcessName(DWORD processId, LPWSTR buffer, DWORD* length) {
  return engine_.Call("Firewall::GetProcessName", std::to_string(processId) + ", " + SizeText(length),
                      [&] { return CopyPath(Connections().PathOfProcess(processId), buffer, length); });
}

DWORD SimulatedFirewall::KillConnection(const BYTE* key) {
  return engine_.Call("Firewall::KillConnection", key != nullptr ? KeyText(key) : "(null)", [&]() -> DWORD {
    if (key == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    ConnectionKey listed{};
    // The caller's pointer must lead to kZfwConnectionKeySize bytes; no length comes with it to
    // check.
    std::copy(key, key + kZfwConnectionKeySize, listed.begin());
    return Connections().Remove(listed);
  });
}

// Journals the description exactly as given, then reads its key before looking at the step, since
// each step needs one. A description without a readable key is therefore refused whatever the
// step.
DWORD SimulatedFirewall::ChangeConnections(const std::string& step, const std::string& description) {
  return engine_.Call("Connections:" + step, description, [&]() -> DWORD {
    const std::optional<Json::Value> value = DescriptionOf(description);
    const std::optional<ZfwConnection> keyed = value ? KeyOfDescription(*value) : std::nullopt;
    if (!keyed) {
      return ERROR_INVALID_PARAMETER;
    }
    if (step == kAddConnectionStep) {
      SimulatedConnection connection;
      // Adding needs the complete description, so one with a valid key can still be refused here.
      return ReadConnectionDescription(*value, connection) ? Connections().Add(connection) : ERROR_INVALID_PARAMETER;
    }
    if (step == kChangeConnectionStep) {
      // Takes the JSON value and not a finished record, so the table itself sees which members the
      // description holds.
      return Connections().Change(*value);
    }
    if (step == kRemoveConnectionStep) {
      // Only the key counts; other members of the description are ignored.
      return Connections().Remove(KeyOf(*keyed));
    }
    return ERROR_INVALID_PARAMETER;
  });
}

}  // namespace enginesim
