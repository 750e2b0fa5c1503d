#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hlengine {

// An interned tag, attribute or property name. Names compare case-insensitively (ASCII) in constant
// time; each spelling is kept as first written so markup keeps its own case when written back.
class Name {
 public:
  Name();
  static Name Intern(std::string_view spelling);

  const char* Spelling() const;
  const char* Folded() const;
  bool IsEmpty() const { return entry_->folded->text.empty(); }

  friend bool operator==(Name left, Name right) { return left.entry_->folded == right.entry_->folded; }
  // The same for every spelling of one name and different between names: a key to order names by.
  const void* Identity() const { return entry_->folded; }

  struct Entry {
    std::string text;
    const Entry* folded;
  };

 private:
  explicit Name(const Entry* entry) : entry_(entry) {}
  const Entry* entry_;
};

}  // namespace hlengine
