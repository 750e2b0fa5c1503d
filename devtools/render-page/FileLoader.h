#pragma once

#include <optional>
#include <string>

#include "hlengine/ResourceLoader.h"

namespace renderpage {

// Reads what a page links to from the file system; URLs with a scheme (http:, res:, ...) are not served.
class FileLoader final : public hlengine::ResourceLoader {
 public:
  std::optional<std::string> Load(std::u16string_view url, hlengine::ResourceType type) override;
};

std::optional<std::string> ReadFile(const std::string& path);

}  // namespace renderpage
