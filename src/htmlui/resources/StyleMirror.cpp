/*
 * Copies style text from left to right into a new string, swapping the listed property names on
 * the way. Since the scan reads only the source, a partner just written is not met again and
 * swapped back. Longer names change too: "border-left-width" becomes "border-right-width", while a
 * bare "left" stays.
 */
#include "htmlui/resources/StyleMirror.h"

#include <array>
#include <utility>

namespace htmlui {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kPartners{{
    {"padding-left", "padding-right"},
    {"padding-right", "padding-left"},
    {"margin-left", "margin-right"},
    {"margin-right", "margin-left"},
    {"border-left", "border-right"},
    {"border-right", "border-left"},
}};

}  // namespace

bool IsRightToLeftLanguage(DWORD languageId) {
  return languageId == 1025 || languageId == 1037 || languageId == 1056 || languageId == 1065;
}

std::string MirrorStyleText(std::string_view text) {
  std::string mirrored;
  // Swapping left for right adds one character each time; the extra 200 is headroom, not a limit.
  mirrored.reserve(text.size() + 200);
  size_t position = 0;
  while (position < text.size()) {
    const std::string_view rest = text.substr(position);
    bool swapped = false;
    for (const auto& [name, partner] : kPartners) {
      if (rest.starts_with(name)) {
        mirrored += partner;
        position += name.size();
        swapped = true;
        break;
      }
    }
    if (!swapped) {
      mirrored += text[position++];
    }
  }
  return mirrored;
}

}  // namespace htmlui
