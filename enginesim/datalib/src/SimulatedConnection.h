#pragma once

// The simulated firewall's connections: each record with the application path the firewall knows for it, read
// from a JSON description as the control export, the scenario steps and the prefix's seed file give it.

#include <optional>
#include <string>

#include "engine/interfaces/ZfwConnection.h"

namespace Json {
class Value;
}

namespace enginesim {

struct SimulatedConnection {
  ZfwConnection record{};
  // Empty when the firewall cannot name the application.
  std::u16string path;
};

// The key a description names: its "key", a 32-bit number, as the key's first word; nothing without one.
std::optional<ZfwConnection> KeyOfDescription(const Json::Value& description);

// Overwrites the fields the description gives: "key", "application" (36 hexadecimal characters and dashes),
// "path", "pid", "protocol", "state", "direction", "local" and "remote" ("1.2.3.4:80" or "[::1]:80"),
// "received", "sent", "receiveRate", "sendRate". False, with `connection` partly written, for a description
// that is no object or holds a field of the wrong form.
bool ReadConnectionDescription(const Json::Value& description, SimulatedConnection& connection);

// "1.2.3.4:80" or "[::1]:80"; false for any other text.
bool ReadEndpoint(const std::string& text, ZfwEndpoint& endpoint);

// The key as lower-case hexadecimal text, as the journal writes it.
std::string KeyText(const BYTE* key);

}  // namespace enginesim
