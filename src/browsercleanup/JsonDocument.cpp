/*
 * Turns JSON text into UTF-16 property trees and back, and reads typed values out of leaves that
 * are all text. Reading goes through Boost's wide-character tree first, and NarrowCopy then
 * rebuilds that tree node by node in UTF-16.
 */
#include "browsercleanup/JsonDocument.h"

#include <charconv>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "browser/render/ListJsonText.h"

namespace browsercleanup {

namespace {

using WideTree = boost::property_tree::wptree;

constexpr wchar_t kFirstSupplementary = 0x10000;
constexpr unsigned kSurrogateBits = 10;
constexpr char32_t kLowSurrogateMask = 0x3FF;

// The reader turns an escaped pair into one code point; UTF-16 holds it as its two halves again.
std::u16string Units(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (const wchar_t unit : text) {
    if (unit < kFirstSupplementary) {
      units.push_back(static_cast<char16_t>(unit));
      continue;
    }
    // U+1F600 leaves the offset 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
    // 0x200, give 0xDE00.
    const char32_t offset = static_cast<char32_t>(unit) - kFirstSupplementary;
    units.push_back(static_cast<char16_t>(0xD800 + (offset >> kSurrogateBits)));
    units.push_back(static_cast<char16_t>(0xDC00 + (offset & kLowSurrogateMask)));
  }
  return units;
}

JsonTree NarrowCopy(const WideTree& tree) {
  JsonTree copy(Units(tree.data()));
  for (const auto& [key, child] : tree) {
    // Appending keeps order and repeated keys, and takes a key with a dot as it stands, where put
    // would split it into levels.
    copy.push_back({Units(key), NarrowCopy(child)});
  }
  return copy;
}

}  // namespace

std::u16string WriteJsonDocument(const JsonTree& tree) { return JsonText(tree); }

JsonTree ReadJsonDocument(const std::u16string& text) {
  std::wistringstream in(std::wstring(text.begin(), text.end()));
  WideTree tree;
  boost::property_tree::read_json(in, tree);
  return NarrowCopy(tree);
}

std::optional<bool> ReadBoolean(const JsonTree& tree, const std::u16string& path) {
  // A dot in the path goes one level down, as in "properties.hijacked".
  const auto node = tree.get_child_optional(path);
  if (!node) {
    return std::nullopt;
  }
  const std::u16string& text = node->data();
  if (text == u"true" || text == u"1") {
    return true;
  }
  if (text == u"false" || text == u"0") {
    return false;
  }
  return std::nullopt;
}

std::optional<int32_t> ReadInteger(const std::u16string& text) {
  std::string ascii;
  for (const char16_t unit : text) {
    // Refused before the narrowing cast, which would turn U+0131 into the digit 1.
    if (unit > 0x7F) {
      return std::nullopt;
    }
    ascii.push_back(static_cast<char>(unit));
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // The number must use up the whole text: "12x" stops early, "+5" and " 5" do not parse, and
  // 2147483648 is out of range.
  if (ascii.empty() || error != std::errc() || end != ascii.data() + ascii.size()) {
    return std::nullopt;
  }
  return value;
}

std::u16string TextAt(const JsonTree& tree, const std::u16string& path, const std::u16string& fallback) {
  const auto node = tree.get_child_optional(path);
  return node ? node->data() : fallback;
}

}  // namespace browsercleanup
