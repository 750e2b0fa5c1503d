#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

// Environment variables set (or removed, for none) for one test; the previous values come back at its end.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* previous = std::getenv(name.c_str());
      previous_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
      Put(name, value);
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : previous_) {
      Put(name, value);
    }
  }
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  std::map<std::string, std::optional<std::string>> previous_;
};

}  // namespace testing_support
