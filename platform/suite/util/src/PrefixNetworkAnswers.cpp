/*
 * Reads the network answers stored in the machine prefix into tables keyed by address. The whole
 * text is parsed as outside JSON first, and a root that is no object ends the read with empty
 * tables. ReadTable then walks one member of the root after another and hands each value to a
 * small reader that either converts it or refuses it, so one bad entry costs only itself.
 */
#include "PrefixNetworkAnswers.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <json/json.h>

#include "UtilMachine.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "outsidejson/OutsideJson.h"

namespace suite::util {
namespace {

// A missing name yields a null value from the const object, so it ends as empty text just like a
// value of another kind.
std::u16string Text(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isString() ? crt::Utf8ToUtf16(value.asString()) : u"";
}

float Number(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isNumeric() ? value.asFloat() : 0.0F;
}

// The values are placed by position, so their order here must follow the order of SiteAnswer's
// members.
SiteAnswer ReadSite(const Json::Value& site) {
  return {Text(site, "countryCode"),   Text(site, "regionName"), Text(site, "countryName"),
          Text(site, "provider"),      Text(site, "cityName"),   Text(site, "areaCode"),
          Text(site, "continentCode"), Number(site, "latitude"), Number(site, "longitude")};
}

std::vector<TracerouteHop> ReadHops(const Json::Value& hops) {
  std::vector<TracerouteHop> way;
  for (const Json::Value& hop : hops) {
    if (hop.isObject()) {
      // A time that is missing or negative becomes 0 while the hop itself stays; only array
      // elements that are no objects are dropped.
      way.push_back({Text(hop, "address"), hop["roundTripMs"].isUInt() ? hop["roundTripMs"].asUInt() : 0});
    }
  }
  return way;
}

// Each member of the object whose name is an address and whose value `read` takes.
template <typename Value, typename Read>
void ReadTable(const Json::Value& object, std::map<std::string, Value>& table, Read read) {
  if (!object.isObject()) {
    return;
  }
  for (const std::string& name : object.getMemberNames()) {
    const std::optional<ip::addr> address = ParseAddress(crt::Utf8ToUtf16(name));
    std::optional<Value> value = read(object[name]);
    if (address && value) {
      // Two spellings of one IPv6 address, such as "::1" and "0:0:0:0:0:0:0:1", give the same key,
      // so the one read later replaces the earlier.
      table[AddressKey(*address)] = std::move(*value);
    }
  }
}

// A negative number is no unsigned one, so -1 gives nothing and ReadTable leaves the entry out.
std::optional<DWORD> Code(const Json::Value& value) {
  return value.isUInt() ? std::optional<DWORD>(value.asUInt()) : std::nullopt;
}

}  // namespace

NetworkAnswers ReadPrefixNetworkAnswers() {
  NetworkAnswers answers;
  std::ifstream file(machine::PrefixRoot() / kNetworkAnswersFile, std::ios::binary);
  if (!file) {
    return answers;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const std::optional<Json::Value> read = outsidejson::ParseOutsideJson(text.str());
  if (!read || !read->isObject()) {
    return answers;
  }
  // Reading through a const reference matters: a table that is absent comes back as null, which
  // ReadTable skips, and nothing is added to the root.
  const Json::Value& root = *read;
  ReadTable(root["sites"], answers.sites,
            [](const Json::Value& site) { return site.isObject() ? std::optional(ReadSite(site)) : std::nullopt; });
  ReadTable(root["geoIpFailures"], answers.geoIpFailures, Code);
  ReadTable(root["pingTimes"], answers.pingTimes, Code);
  // An empty array still makes an entry, a route without hops, which differs from an address that
  // has no entry.
  ReadTable(root["traceroutes"], answers.traceroutes,
            [](const Json::Value& hops) { return hops.isArray() ? std::optional(ReadHops(hops)) : std::nullopt; });
  ReadTable(root["tracerouteFailures"], answers.tracerouteFailures, Code);
  return answers;
}

}  // namespace suite::util
