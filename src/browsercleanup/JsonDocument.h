#pragma once

// The browser clean-up's documents: property trees over UTF-16 text, exchanged with the engine as JSON texts.

#include <cstdint>
#include <optional>
#include <string>

#include <boost/property_tree/ptree.hpp>

namespace browsercleanup {

using JsonTree = boost::property_tree::basic_ptree<std::u16string, std::u16string>;

// Compact JSON, every leaf a string, one final line break.
std::u16string WriteJsonDocument(const JsonTree& tree);
// Throws the JSON reader's exception (a std::runtime_error) for a text that is not JSON.
JsonTree ReadJsonDocument(const std::u16string& text);

// "true" and "1" read true, "false" and "0" false; anything else, or no such node, reads as absent.
std::optional<bool> ReadBoolean(const JsonTree& tree, const std::u16string& path);
// The whole text as a signed 32-bit decimal number; absent for any other text.
std::optional<int32_t> ReadInteger(const std::u16string& text);
// The child's text, or `fallback` when there is no such child.
std::u16string TextAt(const JsonTree& tree, const std::u16string& path, const std::u16string& fallback = {});

}  // namespace browsercleanup
