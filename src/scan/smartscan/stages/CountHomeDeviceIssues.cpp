/*
 * Fetches the engine's result bytes, parses them with JsonCpp and counts, with every failure on
 * the way ending in 0, just as a scan without issues does.
 */
#include "scan/smartscan/stages/CountHomeDeviceIssues.h"

#include <memory>
#include <string>

#include <json/reader.h>
#include <json/value.h>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"

namespace {

// A string counts by its length alone, so "false" and "0" are true, while "", null, 0 and {} are
// false.
bool IsTrue(const Json::Value& value) {
  switch (value.type()) {
    case Json::booleanValue:
      return value.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      return value.asDouble() != 0.0;
    case Json::stringValue:
      return !value.asString().empty();
    case Json::arrayValue:
    case Json::objectValue:
      return !value.empty();
    default:
      return false;
  }
}

// The engine's bytes, released as soon as they are copied.
std::string ResultBytes(IZemroCore& core) {
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (core.GetHomeNetworkScanResults(&buffer, &size) != ERROR_SUCCESS || buffer == nullptr) {
    return {};
  }
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  core.FreeBuffer(buffer);
  return bytes;
}

}  // namespace

int32_t CountHomeDeviceIssues(IZemroCore& core) {
  const std::string bytes = ResultBytes(core);
  if (bytes.empty()) {
    return 0;
  }
  Json::Value document;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &document, &errors) || !document.isObject()) {
    return 0;
  }
  // A missing member reads as null here, which is not an object, so it ends in 0 too.
  const Json::Value& issues = document["issues"];
  if (!issues.isObject()) {
    return 0;
  }
  int32_t count = 0;
  // With {"a": true, "b": 0, "c": "no"} the count goes 1, 1, 2.
  for (const Json::Value& value : issues) {
    count += IsTrue(value) ? 1 : 0;
  }
  return count;
}
