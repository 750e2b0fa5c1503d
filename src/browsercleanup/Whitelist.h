#pragma once

// Add-ons to clean that the nag screen keeps quiet about until a time: a subkey of the clean-up key with one
// REG_DWORD per pair (the pair's hash as its name, the expiry in seconds since 1970 as its data). Made for one
// operation and saved when it ends; registry failures are silent.

#include <cstdint>
#include <map>
#include <string>

namespace browsercleanup {

inline constexpr char16_t kWhitelistSubkey[] = u"cache";

class Whitelist {
 public:
  // Creates the clean-up key when it is missing; the list starts empty.
  Whitelist(std::u16string keyPath, std::u16string subkey);
  virtual ~Whitelist();
  Whitelist(const Whitelist&) = delete;
  Whitelist& operator=(const Whitelist&) = delete;

  // Adds the stored pairs; a value that is not a 4-byte REG_DWORD has expired. A pair already listed keeps its expiry.
  virtual void Load();
  // Lists the pair until `seconds` from now, unless it is listed already.
  virtual void Add(const std::u16string& browser, const std::u16string& pluginId, int32_t seconds);
  // True while the pair's expiry has not passed; an expired pair leaves the list.
  virtual bool Contains(const std::u16string& browser, const std::u16string& pluginId);
  // The FNV-1a hash of the UTF-16 bytes of "<browser>:<plugin id>", as unsigned decimal text.
  virtual std::u16string MakeKey(const std::u16string& browser, const std::u16string& pluginId);

  // Replaces the subkey's content by the list.
  void Save() const;

 private:
  std::u16string keyPath_;
  std::u16string subkey_;
  std::map<std::u16string, int32_t> expiries_;
};

}  // namespace browsercleanup
