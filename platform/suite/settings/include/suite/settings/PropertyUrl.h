#pragma once

// A settings address, zemrocfg://<store>/<Section>/<Key>. The key is everything after the second slash.

#include <optional>
#include <string>
#include <string_view>

namespace suite::settings {

struct PropertyUrl {
  std::string store;
  std::string section;
  std::string key;

  // Nothing for another scheme or a missing or empty part. Text is taken as UTF-8.
  static std::optional<PropertyUrl> Parse(std::string_view url);
  // Where the value lives in the settings file: the section "<store>/<Section>".
  std::string FileSection() const { return store + "/" + section; }
};

}  // namespace suite::settings
