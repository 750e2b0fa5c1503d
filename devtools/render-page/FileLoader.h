#pragma once

#include <optional>
#include <string>

#include "FontChoice.h"
#include "hlengine/ResourceLoader.h"

namespace renderpage {

// Reads what a page links to from the file system; URLs with a scheme (http:, res:, ...) are not served. The
// texts it serves are shown to the font choice.
class FileLoader final : public hlengine::ResourceLoader {
 public:
  explicit FileLoader(FontChoice& fonts) : fonts_(fonts) {}
  std::optional<std::string> Load(std::u16string_view url, hlengine::ResourceType type) override;

 private:
  FontChoice& fonts_;
};

std::optional<std::string> ReadFile(const std::string& path);

}  // namespace renderpage
