/*
 * Maps HKEY values to constant records of hive, path and granted access, and keeps one HiveFile
 * per hive file. LookUpKey answers the predefined roots first and then searches the table that
 * InsertKey fills and RemoveKey empties. The handle table and the hive map have a mutex each, and
 * neither lock is held while the other is taken.
 */
#include "OpenKeys.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "machine/Prefix.h"
#include "registry/Registry.h"

namespace registry {
namespace {

std::mutex g_keysMutex;
std::unordered_map<uintptr_t, std::shared_ptr<const OpenKey>> g_openKeys;
// Handles climb by 4, 0x1000 then 0x1004, and are not handed out again after a close, so a stale
// handle finds nothing.
uintptr_t g_nextKey = 0x1000;

std::mutex g_hivesMutex;
std::map<std::filesystem::path, std::unique_ptr<HiveFile>> g_hives;

std::shared_ptr<const OpenKey> PredefinedKey(HKEY key) {
  static const auto machine = std::make_shared<const OpenKey>(OpenKey{HiveName::Machine, {}, KEY_ALL_ACCESS, true});
  static const auto user = std::make_shared<const OpenKey>(OpenKey{HiveName::User, {}, KEY_ALL_ACCESS, true});
  static const auto classes =
      std::make_shared<const OpenKey>(OpenKey{HiveName::Machine, {u"Software", u"Classes"}, KEY_ALL_ACCESS, true});
  if (key == HKEY_LOCAL_MACHINE) {
    return machine;
  }
  if (key == HKEY_CURRENT_USER) {
    return user;
  }
  return key == HKEY_CLASSES_ROOT ? classes : nullptr;
}

}  // namespace

std::shared_ptr<const OpenKey> LookUpKey(HKEY key) {
  if (auto predefined = PredefinedKey(key)) {
    return predefined;
  }
  std::lock_guard lock(g_keysMutex);
  auto found = g_openKeys.find(reinterpret_cast<uintptr_t>(key));
  return found == g_openKeys.end() ? nullptr : found->second;
}

HKEY InsertKey(OpenKey key) {
  std::lock_guard lock(g_keysMutex);
  const uintptr_t handle = g_nextKey;
  g_nextKey += 4;
  g_openKeys.emplace(handle, std::make_shared<const OpenKey>(std::move(key)));
  return reinterpret_cast<HKEY>(handle);
}

bool RemoveKey(HKEY key) {
  std::lock_guard lock(g_keysMutex);
  return g_openKeys.erase(reinterpret_cast<uintptr_t>(key)) == 1;
}

HiveFile& HiveOf(HiveName hive) {
  std::filesystem::path file = machine::RegistryFolder() / (hive == HiveName::Machine ? "hklm.reg" : "hkcu.reg");
  std::lock_guard lock(g_hivesMutex);
  // The path is the map key, so a changed prefix gets its own HiveFile. Entries are not erased,
  // which keeps returned references valid.
  auto& entry = g_hives[file];
  if (!entry) {
    entry = std::make_unique<HiveFile>(file);
  }
  return *entry;
}

}  // namespace registry
