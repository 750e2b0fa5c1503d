/*
 * Keeps the simulated connections by key and works out for each watcher what differs from the
 * records it was last given. Add, Change and Remove touch only the table; Poll later compares it
 * with the watcher's own snapshot and then replaces that snapshot. One mutex guards the table, the
 * snapshots and the id counter, so a poll sees no half-made change.
 */
#include "ConnectionTable.h"

#include <algorithm>
#include <cstring>

#include <json/value.h>

#include "crt/ErrorCodes.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {

ConnectionKey KeyOf(const ZfwConnection& record) {
  ConnectionKey key{};
  std::copy(std::begin(record.key), std::end(record.key), key.begin());
  return key;
}

DWORD ConnectionTable::Add(const SimulatedConnection& connection) {
  std::lock_guard guard(mutex_);
  return connections_.emplace(KeyOf(connection.record), connection).second ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

DWORD ConnectionTable::Change(const Json::Value& description) {
  const std::optional<ZfwConnection> keyed = KeyOfDescription(description);
  if (!keyed) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard guard(mutex_);
  const auto found = connections_.find(KeyOf(*keyed));
  if (found == connections_.end()) {
    return ERROR_NOT_FOUND;
  }
  // The fields are laid over a copy, so a description that fails partway leaves the listed
  // connection as it was.
  SimulatedConnection changed = found->second;
  if (!ReadConnectionDescription(description, changed)) {
    return ERROR_INVALID_PARAMETER;
  }
  found->second = changed;
  return ERROR_SUCCESS;
}

DWORD ConnectionTable::Remove(const ConnectionKey& key) {
  std::lock_guard guard(mutex_);
  return connections_.erase(key) != 0 ? ERROR_SUCCESS : ERROR_NOT_FOUND;
}

std::vector<ConnectionDelivery> ConnectionTable::Poll(int watcher) {
  std::lock_guard guard(mutex_);
  // A watcher not seen before gets an empty snapshot here, so its first poll delivers the whole
  // table as Added.
  std::map<ConnectionKey, ZfwConnection>& told = told_[watcher];
  std::vector<ConnectionDelivery> deliveries;
  for (const auto& [key, record] : told) {
    if (!connections_.contains(key)) {
      deliveries.push_back({ConnectionDelivery::Kind::Removed, record});
    }
  }
  std::map<ConnectionKey, ZfwConnection> now;
  for (const auto& [key, connection] : connections_) {
    const auto before = told.find(key);
    if (before == told.end()) {
      deliveries.push_back({ConnectionDelivery::Kind::Added, connection.record});
    } else if (std::memcmp(&before->second, &connection.record, sizeof(ZfwConnection)) != 0) {
      deliveries.push_back({ConnectionDelivery::Kind::Changed, connection.record});
    }
    // Only the record is kept and compared, byte for byte, so a change to the path alone tells the
    // watcher nothing.
    now.emplace(key, connection.record);
  }
  told = std::move(now);
  return deliveries;
}

void ConnectionTable::Reset(int watcher) {
  std::lock_guard guard(mutex_);
  // Without a snapshot the next poll tells everything as Added again, and nothing as Removed.
  told_.erase(watcher);
}

int ConnectionTable::NewWatcherId() {
  std::lock_guard guard(mutex_);
  return ++lastWatcherId_;
}

std::optional<std::u16string> ConnectionTable::PathOfConnection(const ConnectionKey& key) const {
  std::lock_guard guard(mutex_);
  const auto found = connections_.find(key);
  if (found == connections_.end() || found->second.path.empty()) {
    return std::nullopt;
  }
  return found->second.path;
}

std::optional<std::u16string> ConnectionTable::PathOfProcess(uint32_t processId) const {
  std::lock_guard guard(mutex_);
  // Several connections may belong to one process; the first in key order that has a path answers.
  for (const auto& [key, connection] : connections_) {
    if (connection.record.processId == processId && !connection.path.empty()) {
      return connection.path;
    }
  }
  return std::nullopt;
}

void AddSeedConnections(ConnectionTable& table, const std::string& text) {
  const std::optional<Json::Value> values = outsidejson::ParseOutsideJson(text);
  if (!values || !values->isArray()) {
    return;
  }
  for (const Json::Value& description : *values) {
    SimulatedConnection connection;
    if (KeyOfDescription(description) && ReadConnectionDescription(description, connection)) {
      // Add refuses a key already listed, so of two descriptions with the same key the first one
      // stays.
      table.Add(connection);
    }
  }
}

}  // namespace enginesim
