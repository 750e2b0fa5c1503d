#pragma once

// The add-ons the user chose to ignore, kept in a subkey of the clean-up key: each key (UTF-8 "<browser>:<id>")
// a binary value named by its position, its bytes masked so the list does not read as plain text, then the time of
// the save ("ts") and a zero ("val"). Made for one operation; registry failures are silent.

#include <set>
#include <string>

namespace browsercleanup {

inline constexpr char16_t kIgnoreStoreSubkey[] = u"win32";
// Every stored byte of a key is combined with this one by exclusive-or, on writing and on reading.
inline constexpr unsigned char kIgnoreKeyMask = 0xA7;

class IgnoreStore {
 public:
  // Creates the clean-up key when it is missing; the set starts empty.
  IgnoreStore(std::u16string keyPath, std::u16string subkey);

  // Adds every key stored in the subkey; a subkey that cannot be read adds nothing.
  void Load();
  // Replaces the subkey's content by the set.
  void Save() const;

  bool Contains(const std::string& key) const { return keys_.contains(key); }
  void Insert(const std::string& key) { keys_.insert(key); }
  void Erase(const std::string& key) { keys_.erase(key); }

 private:
  std::u16string keyPath_;
  std::u16string subkey_;
  std::set<std::string> keys_;
};

// "ts" and "val": the store's bookkeeping, never keys.
bool IsIgnoreStoreBookkeeping(const std::u16string& valueName);

}  // namespace browsercleanup
