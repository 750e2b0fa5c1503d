/*
 * Splits a settings address into store, section and key at the first two slashes after the scheme.
 */
#include "suite/settings/PropertyUrl.h"

#include "crt/CaseFold.h"

namespace suite::settings {
namespace {

constexpr std::string_view kScheme = "zemrocfg://";

}  // namespace

std::optional<PropertyUrl> PropertyUrl::Parse(std::string_view url) {
  // The scheme matches in any ASCII case; the store, section and key keep the case they were
  // written in.
  if (url.size() < kScheme.size() || !crt::EqualsIgnoreAsciiCase(url.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  const std::string_view path = url.substr(kScheme.size());
  const size_t first = path.find('/');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  const size_t second = path.find('/', first + 1);
  if (second == std::string_view::npos) {
    return std::nullopt;
  }
  PropertyUrl parsed{std::string(path.substr(0, first)), std::string(path.substr(first + 1, second - first - 1)),
                     std::string(path.substr(second + 1))};
  if (parsed.store.empty() || parsed.section.empty() || parsed.key.empty()) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace suite::settings
