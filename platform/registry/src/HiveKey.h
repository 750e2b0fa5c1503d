#pragma once

// One key of a hive in memory: its values in the order they were first set, its subkeys ordered by their
// folded names (the order the enumerations answer in).

#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

namespace registry {

struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

class HiveKey {
 public:
  explicit HiveKey(std::u16string name = {});

  const std::u16string& Name() const { return name_; }
  const std::vector<RegistryValue>& Values() const { return values_; }
  const std::vector<HiveKey>& Subkeys() const { return subkeys_; }

  const RegistryValue* FindValue(std::u16string_view name) const;
  void SetValue(RegistryValue value);
  bool DeleteValue(std::u16string_view name);

  const HiveKey* FindSubkey(std::u16string_view name) const;
  HiveKey* FindSubkey(std::u16string_view name);
  // Answers the existing subkey of that name, or a new one.
  HiveKey& AddSubkey(std::u16string_view name, bool& created);
  bool DeleteSubkey(std::u16string_view name);

  friend bool operator==(const HiveKey&, const HiveKey&) = default;

 private:
  std::vector<HiveKey>::const_iterator LowerBound(std::u16string_view foldedName) const;

  std::u16string name_;
  std::u16string foldedName_;
  std::vector<RegistryValue> values_;
  std::vector<HiveKey> subkeys_;
};

// A key path below a root, split at backslashes; empty components are dropped.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path);

const HiveKey* FindKey(const HiveKey& root, const std::vector<std::u16string>& path);
HiveKey* FindKey(HiveKey& root, const std::vector<std::u16string>& path);

}  // namespace registry
