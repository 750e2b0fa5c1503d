#pragma once

// One section of an INI document: its values and its child sections (a dotted section name walks
// down the tree). Names and keys ignore the case of ASCII letters only, and both maps iterate in
// that order, which is also the order a document is written in.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct IniKeyLess {
  using is_transparent = void;
  bool operator()(std::u16string_view left, std::u16string_view right) const;
};

class IniSection {
 public:
  using Children = std::map<std::u16string, IniSection, IniKeyLess>;
  using Values = std::map<std::u16string, std::u16string, IniKeyLess>;

  // Never fails: missing sections on the way are created empty.
  IniSection& GetSection(std::u16string_view name);
  IniSection& GetChild(std::u16string_view name);

  std::u16string GetValue(std::u16string_view key, std::u16string_view defaultValue) const;
  // The value read as a signed decimal the way the standard wide conversion reads it (leading blanks,
  // optional sign, digits up to the first other character); the default when the key is absent, no
  // digit comes first or the number does not fit.
  int32_t GetInt(std::u16string_view key, int32_t defaultValue) const;
  int64_t GetInt64(std::u16string_view key, int64_t defaultValue) const;
  void SetValue(std::u16string_view key, std::u16string_view value);
  std::vector<std::u16string> GetKeyNames() const;

  const Children& children() const { return children_; }
  const Values& values() const { return values_; }
  void Clear();

 private:
  Children children_;
  Values values_;
};
