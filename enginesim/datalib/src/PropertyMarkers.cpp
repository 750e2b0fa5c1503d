/*
 * Converts property URLs to UTF-8 and fills in the caller's task or shield; the two public
 * resolvers differ only in the marker they hand to Resolve.
 */
#include "PropertyMarkers.h"

#include "CallText.h"

namespace enginesim {
namespace {

constexpr std::string_view kTaskMarker = "***TaskGUID***";
constexpr std::string_view kProviderMarker = "***ProviderINI***";

std::string Resolve(LPCWSTR url, std::string_view marker, LPCWSTR replacement) {
  std::string text = UrlText(url);
  // Without a name the marker stays in the URL.
  if (replacement == nullptr) {
    return text;
  }
  const std::string name = CallText(replacement);
  // The search goes on behind the inserted name, so a name that contains the marker cannot make
  // the loop endless.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + name.size())) {
    text.replace(at, marker.size(), name);
  }
  return text;
}

}  // namespace

std::string UrlText(LPCWSTR url) { return url == nullptr ? std::string() : CallText(url); }

std::string TaskUrl(LPCWSTR taskGuid, LPCWSTR url) { return Resolve(url, kTaskMarker, taskGuid); }

std::string ProviderUrl(LPCWSTR provider, LPCWSTR url) { return Resolve(url, kProviderMarker, provider); }

}  // namespace enginesim
