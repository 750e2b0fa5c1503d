/*
 * Builds connection records from JSON descriptions. Each member's name selects a field, and its
 * value is checked for type and range before it is stored; an unknown name or a bad value fails
 * the whole description. Endpoints are parsed from "host:port" text. A key can also be read alone,
 * to find a connection without describing the rest of it.
 */
#include "SimulatedConnection.h"

#include <cstring>
#include <limits>
#include <string_view>

#include <arpa/inet.h>

#include <json/value.h>

#include "com/Guid.h"
#include "crt/HexText.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr uint16_t kFamilyIpv4 = 2;
// Windows and Linux number the IPv6 family differently, so the record gets this fixed value while
// inet_pton below is given the platform's own AF_INET6.
constexpr uint16_t kFamilyIpv6 = 23;

template <typename Integer>
bool ReadInteger(const Json::Value& value, Integer& into) {
  // Checks the target type's range before narrowing: for a 32-bit unsigned field, -1 fails the
  // lower bound and 4294967296 the upper. The sign is tested first because asUInt64 cannot
  // represent a negative value.
  if (value.isInt64() && value.asInt64() >= static_cast<int64_t>(std::numeric_limits<Integer>::min()) &&
      (value.asInt64() < 0 || value.asUInt64() <= static_cast<uint64_t>(std::numeric_limits<Integer>::max()))) {
    into = static_cast<Integer>(value.asInt64());
    return true;
  }
  // Reached by values above the signed 64-bit maximum, which only an unsigned 64-bit field can
  // hold.
  if (value.isUInt64() && value.asUInt64() <= static_cast<uint64_t>(std::numeric_limits<Integer>::max())) {
    into = static_cast<Integer>(value.asUInt64());
    return true;
  }
  return false;
}

bool ReadField(const std::string& name, const Json::Value& value, SimulatedConnection& connection) {
  ZfwConnection& record = connection.record;
  if (name == "key") {
    uint32_t word = 0;
    if (!ReadInteger(value, word)) {
      return false;
    }
    // The number fills just the first four bytes, in the machine's byte order. The rest is zeroed
    // so that equal numbers give equal keys whatever the record held before.
    std::memset(record.key, 0, sizeof record.key);
    std::memcpy(record.key, &word, sizeof word);
    return true;
  }
  if (name == "application") {
    const auto guid = value.isString() ? com::ParseGuid(std::string_view(value.asString())) : std::nullopt;
    if (guid) {
      record.applicationId = *guid;
    }
    return guid.has_value();
  }
  if (name == "path") {
    if (value.isString()) {
      connection.path = crt::Utf8ToUtf16(value.asString());
    }
    return value.isString();
  }
  if (name == "local" || name == "remote") {
    return value.isString() && ReadEndpoint(value.asString(), name == "local" ? record.local : record.remote);
  }
  if (name == "pid") {
    return ReadInteger(value, record.processId);
  }
  if (name == "protocol") {
    return ReadInteger(value, record.protocol);
  }
  if (name == "state") {
    return ReadInteger(value, record.state);
  }
  if (name == "direction") {
    return ReadInteger(value, record.direction);
  }
  if (name == "received") {
    return ReadInteger(value, record.totalReceived);
  }
  if (name == "sent") {
    return ReadInteger(value, record.totalSent);
  }
  if (name == "receiveRate") {
    return ReadInteger(value, record.receiveRate);
  }
  if (name == "sendRate") {
    return ReadInteger(value, record.sendRate);
  }
  return false;
}

}  // namespace

bool ReadEndpoint(const std::string& text, ZfwEndpoint& endpoint) {
  // The last colon is the separator, since an IPv6 host has colons of its own.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    return false;
  }
  std::string host = text.substr(0, colon);
  uint32_t port = 0;
  try {
    size_t used = 0;
    port = static_cast<uint32_t>(std::stoul(text.substr(colon + 1), &used));
    // stoul stops at the first character that is not a digit, so the used length must cover the
    // whole rest: "80x" uses 2 of 3 characters and is refused. An empty port makes it throw
    // instead.
    if (used != text.size() - colon - 1 || port > 0xFFFF) {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  // Clears what an earlier address of the other family may have left. From here on a bad host
  // returns false with the endpoint already overwritten.
  endpoint = {};
  // Stored in network byte order, so readers have to convert it back.
  endpoint.port = htons(static_cast<uint16_t>(port));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    endpoint.family = kFamilyIpv6;
    return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), endpoint.ipv6) == 1;
  }
  endpoint.family = kFamilyIpv4;
  return inet_pton(AF_INET, host.c_str(), endpoint.ipv4) == 1;
}

std::optional<ZfwConnection> KeyOfDescription(const Json::Value& description) {
  SimulatedConnection connection;
  // Other members are neither read nor checked here, so a description with a bad field elsewhere
  // still gives its key.
  if (!description.isObject() || !description.isMember("key") || !ReadField("key", description["key"], connection)) {
    return std::nullopt;
  }
  return connection.record;
}

bool ReadConnectionDescription(const Json::Value& description, SimulatedConnection& connection) {
  if (!description.isObject()) {
    return false;
  }
  for (const std::string& name : description.getMemberNames()) {
    // Fields the description does not name keep their values, so it can be laid over an existing
    // connection. A failure stops at once and leaves the fields read before it changed.
    if (!ReadField(name, description[name], connection)) {
      return false;
    }
  }
  return true;
}

std::string KeyText(const BYTE* key) {
  // Takes exactly kZfwConnectionKeySize bytes, zero bytes included, so the pointer must lead to a
  // full key and not to a terminated text.
  return crt::ToHex(std::string_view(reinterpret_cast<const char*>(key), kZfwConnectionKeySize));
}

}  // namespace enginesim
