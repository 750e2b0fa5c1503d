#pragma once

// The connections the simulated firewall knows, and for each watcher (by its callback id) the records it was
// told last, so that a poll tells only what changed since. Safe to use from the control export's thread while
// the program polls.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SimulatedConnection.h"
#include "crt/WinTypes.h"

namespace enginesim {

using ConnectionKey = std::array<uint8_t, kZfwConnectionKeySize>;

ConnectionKey KeyOf(const ZfwConnection& record);

// One callback a poll makes, in the order the poll makes them.
struct ConnectionDelivery {
  enum class Kind { Added, Changed, Removed };
  Kind kind;
  ZfwConnection record;
};

class ConnectionTable {
 public:
  // 183 when the key is listed.
  DWORD Add(const SimulatedConnection& connection);
  // Applies the description's fields over the listed connection of its key; 1168 for a key not listed, 87 for a
  // description that does not read.
  DWORD Change(const Json::Value& description);
  // 1168 for a key not listed.
  DWORD Remove(const ConnectionKey& key);

  // Removed first, then changed and added in key order; afterwards the watcher counts as told the whole table.
  std::vector<ConnectionDelivery> Poll(int watcher);
  void Reset(int watcher);
  // A new id for a watcher that has none.
  int NewWatcherId();

  std::optional<std::u16string> PathOfConnection(const ConnectionKey& key) const;
  std::optional<std::u16string> PathOfProcess(uint32_t processId) const;

 private:
  mutable std::mutex mutex_;
  std::map<ConnectionKey, SimulatedConnection> connections_;
  std::map<int, std::map<ConnectionKey, ZfwConnection>> told_;
  int lastWatcherId_ = 0;
};

// Adds the connections of a JSON array of descriptions (the prefix's seed file); entries that do not read or
// repeat a key are left out.
void AddSeedConnections(ConnectionTable& table, const std::string& text);

}  // namespace enginesim
