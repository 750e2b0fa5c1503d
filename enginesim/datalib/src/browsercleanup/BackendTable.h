#pragma once

// The verdicts the maker's server would give, read from "<data folder>\enginesim\browsercleanup.json":
//   {"ratings": {"<browser>:<id>": {"rating": "2", "disallow_ignore": "true"}},
//    "knownGoodHosts": ["google.com"],
//    "protectors": [{"protectorName": "...", "internalId": "...", "path": ["C:\\..."]}],
//    "backenddata": {"rule_id": "...", "searchProvider": "...", "cmsTemplateID": "..."},
//    "defaultSearchProvider": {"short_name": "...", "keyword": "...", "url": "..."}}
// Without the file there are no ratings and no hijack verdicts.

#include <optional>
#include <string>

#include <json/json.h>

namespace enginesim::browsercleanup {

class BackendTable {
 public:
  static BackendTable Load(const std::u16string& dataFolder);

  bool Present() const { return table_.isObject(); }
  // The add-on's rating entry (`rating`, `disallow_ignore`); null when the table rates it not.
  const Json::Value& Rating(const std::string& browser, const std::string& id) const;
  // The host, or a domain above it, is a known-good host. False without a table.
  bool IsKnownGoodHost(const std::string& host) const;
  const Json::Value& Protectors() const { return table_["protectors"]; }
  const Json::Value& BackendData() const { return table_["backenddata"]; }
  const Json::Value& DefaultSearchProvider() const { return table_["defaultSearchProvider"]; }

 private:
  explicit BackendTable(Json::Value table) : table_(std::move(table)) {}

  Json::Value table_;
};

// The lower-case host of an address ("https://Www.X.com:8080/a" gives "www.x.com"); empty when it has none.
std::string UrlHost(const std::string& url);

}  // namespace enginesim::browsercleanup
