/*
 * Serves linked files to a test from memory: a URL must equal a key exactly, and one that is not
 * in the table yields nullopt.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "hlengine/ResourceLoader.h"

namespace hlrender::testing {

// Linked files from a table the test fills.
class MapLoader final : public hlengine::ResourceLoader {
 public:
  std::map<std::u16string, std::string> files;
  std::optional<std::string> Load(std::u16string_view url, hlengine::ResourceType) override {
    const auto found = files.find(std::u16string(url));
    if (found == files.end()) {
      return std::nullopt;
    }
    return found->second;
  }
};

}  // namespace hlrender::testing
