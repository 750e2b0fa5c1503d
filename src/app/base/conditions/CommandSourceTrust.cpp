/*
 * Gets a document's URL from the engine through one of its elements, and judges such a URL by its
 * scheme first and the registry second. A URL that cannot be had is empty and so refused.
 */
#include "app/base/conditions/CommandSourceTrust.h"

#include <array>

#include "hlengine/ElementApi.h"
#include "htmlui/resources/RequestedUrlRegistry.h"

namespace {

constexpr std::u16string_view kResourceScheme = u"res:";
constexpr DWORD kLongestUrl = 4096;

}  // namespace

bool IsTrustedCommandSource(std::u16string_view documentUrl) {
  // The prefix is compared case-sensitively.
  if (documentUrl.starts_with(kResourceScheme)) {
    return true;
  }
  return !documentUrl.empty() && htmlui::GetRequestedUrlRegistry().Contains(documentUrl);
}

std::u16string DocumentUrlOf(HELEMENT element) {
  // An empty reference combined against the document is the document's own URL.
  std::array<char16_t, kLongestUrl> url{};
  if (element == nullptr || HTMLayoutCombineURL(element, url.data(), kLongestUrl) != HLDOM_OK) {
    return {};
  }
  return url.data();
}
