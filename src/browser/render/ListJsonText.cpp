#include "browser/render/ListJsonText.h"

#include <sstream>

#include <boost/property_tree/json_parser.hpp>

namespace {

using WideTree = boost::property_tree::wptree;

// Unit by unit, so that each half of a surrogate pair stays a unit of its own, as the writer sees UTF-16 at home.
std::wstring Units(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

WideTree WideCopy(const JsonTree& tree) {
  WideTree copy(Units(tree.data()));
  for (const auto& [key, child] : tree) {
    copy.push_back({Units(key), WideCopy(child)});
  }
  return copy;
}

}  // namespace

std::u16string JsonText(const JsonTree& tree) {
  std::wostringstream out;
  try {
    boost::property_tree::write_json(out, WideCopy(tree), false);
  } catch (const boost::property_tree::json_parser_error&) {
    return {};
  }
  const std::wstring text = out.str();
  std::u16string units;
  units.reserve(text.size());
  for (const wchar_t unit : text) {
    units.push_back(static_cast<char16_t>(unit));
  }
  return units;
}

void SetFirstListString(const JsonTree& tree, const CefRefPtr<CefListValue>& list) { SetListStringAt(0, list, tree); }

void SetListStringAt(size_t index, const CefRefPtr<CefListValue>& list, const JsonTree& tree) {
  const std::u16string text = JsonText(tree);
  if (!text.empty()) {
    list->SetString(index, CefString(text));
  }
}
