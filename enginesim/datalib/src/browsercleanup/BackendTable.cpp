/*
 * Answers add-on ratings and known-good hosts from a JSON table loaded once into memory. Load
 * yields either an object or null, which the lookups rely on: with null, each one finds nothing.
 * UrlHost brings addresses and listed hosts to the same lower-case form.
 */
#include "BackendTable.h"

#include <algorithm>
#include <cctype>

#include "ProfileFiles.h"

namespace enginesim::browsercleanup {

BackendTable BackendTable::Load(const std::u16string& dataFolder) {
  const std::optional<std::filesystem::path> file =
      dataFolder.empty() ? std::nullopt : HostPath(dataFolder + u"\\enginesim\\browsercleanup.json");
  std::optional<Json::Value> table = file ? ReadJsonFile(*file, kSettingsFileMaxBytes) : std::nullopt;
  return BackendTable(table && table->isObject() ? std::move(*table) : Json::Value());
}

const Json::Value& BackendTable::Rating(const std::string& browser, const std::string& id) const {
  // Static because a reference is returned, which must outlive the call.
  static const Json::Value none;
  const Json::Value& ratings = table_["ratings"];
  const std::string key = browser + ":" + id;
  return ratings.isObject() && ratings.isMember(key) ? ratings[key] : none;
}

bool BackendTable::IsKnownGoodHost(const std::string& host) const {
  const Json::Value& hosts = table_["knownGoodHosts"];
  if (host.empty() || !hosts.isArray()) {
    return false;
  }
  return std::any_of(hosts.begin(), hosts.end(), [&](const Json::Value& good) {
    // UrlHost needs "//" to find a host, so it is put before the bare name.
    const std::string name = good.isString() ? UrlHost("//" + good.asString()) : std::string();
    // The added dot keeps to whole labels: "google.com" covers "mail.google.com" but not
    // "notgoogle.com". The host must already be lower-case.
    return !name.empty() && (host == name || (host.size() > name.size() && host.ends_with("." + name)));
  });
}

std::string UrlHost(const std::string& url) {
  const size_t scheme = url.find("//");
  if (scheme == std::string::npos) {
    return {};
  }
  const size_t start = scheme + 2;
  const size_t end = url.find_first_of(":/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (const size_t at = host.rfind('@'); at != std::string::npos) {
    host.erase(0, at + 1);
  }
  // Taking unsigned char matters, as tolower is undefined for negative values other than EOF.
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return host;
}

}  // namespace enginesim::browsercleanup
