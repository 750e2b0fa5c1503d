#pragma once

// The small pages the behaviour tests show, kept beside them in tests/pages.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace behaviors::testing {

inline std::string FixturePage(std::string_view name) {
  std::ifstream file(std::string(ZM_BEHAVIOR_PAGES) + "/" + std::string(name), std::ios::binary);
  if (!file) {
    throw std::runtime_error("no fixture page " + std::string(name));
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace behaviors::testing
