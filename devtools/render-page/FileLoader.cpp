#include "FileLoader.h"

#include <fstream>
#include <sstream>

#include "crt/Utf.h"

namespace renderpage {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::optional<std::string> FileLoader::Load(std::u16string_view url, hlengine::ResourceType) {
  std::string path = crt::Utf16ToUtf8(url);
  if (path.rfind("file://", 0) == 0) {
    path.erase(0, 7);
  }
  // A missing character gives npos, the largest value: "res:x" is refused, while "a/b:c" and
  // "a.css" pass.
  if (path.find("://") != std::string::npos || path.find(':') < path.find('/')) {
    return std::nullopt;
  }
  return ReadFile(path);
}

}  // namespace renderpage
