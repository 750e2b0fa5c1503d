// The clean-up key's stores over the prefix's user hive: the key class's reads and subkeys, the ignore store's
// masked keys and bookkeeping, the snooze list's expiries on the manual clock, and the counters.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "browsercleanup/CleanupCounters.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/RegistryKey.h"
#include "browsercleanup/Whitelist.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

using browsercleanup::kCleanupKeyPath;
using browsercleanup::RegistryKey;

// 1 January 2025, where the manual clock starts.
constexpr int32_t kStartSeconds = 1735689600;
// The subkey is spelled out here, while the stores get theirs from the header's constants, so
// these tests also pin the names on disk.
const std::u16string kIgnorePath = std::u16string(kCleanupKeyPath) + u"\\win32";
const std::u16string kCachePath = std::u16string(kCleanupKeyPath) + u"\\cache";

struct Value {
  std::u16string name;
  DWORD type;
  std::vector<BYTE> data;
};

class RegistryStoresTest : public ::testing::Test {
 protected:
  // The values of a key in their order; an empty list for a missing key.
  static std::vector<Value> Values(const std::u16string& path) {
    // A missing key and a key without values both give an empty list. A test that must tell them
    // apart also asks KeyExists.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != 0) {
      return {};
    }
    std::vector<Value> values;
    for (DWORD index = 0;; ++index) {
      char16_t name[256];
      // The call overwrites the length and the size with what it found, so both start anew for
      // each value. A name or data too large for these buffers makes the call fail and ends the
      // list there.
      DWORD length = 256;
      Value value{{}, 0, std::vector<BYTE>(4096)};
      DWORD size = static_cast<DWORD>(value.data.size());
      if (RegEnumValueW(key, index, name, &length, nullptr, &value.type, value.data.data(), &size) != 0) {
        break;
      }
      // The returned length leaves out the terminating null.
      value.name.assign(name, length);
      value.data.resize(size);
      values.push_back(std::move(value));
    }
    RegCloseKey(key);
    return values;
  }
  static bool KeyExists(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != 0) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }
  // Missing parent keys are created on the way, so a test can plant a value in a nested subkey
  // directly. A failed assertion leaves this helper but not the test that called it.
  static void Set(const std::u16string& path, const std::u16string& name, DWORD type, std::vector<BYTE> data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())), 0);
    RegCloseKey(key);
  }
  // The bytes are in the machine's own order, which is how a REG_DWORD comes back from the
  // registry.
  static std::vector<BYTE> Dword(int32_t value) {
    std::vector<BYTE> data(sizeof value);
    std::memcpy(data.data(), &value, sizeof value);
    return data;
  }
  static std::vector<BYTE> Masked(const std::string& key) {
    std::vector<BYTE> data;
    for (const char byte : key) {
      // XOR with the same mask undoes itself, so this one helper serves both to plant stored keys
      // and to state the expected bytes.
      data.push_back(static_cast<BYTE>(static_cast<BYTE>(byte) ^ browsercleanup::kIgnoreKeyMask));
    }
    return data;
  }
  static browsercleanup::IgnoreStore LoadedIgnoreStore() {
    browsercleanup::IgnoreStore store(kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    store.Load();
    return store;
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  // Holds on to clock_, so it must be declared after it. Members are destroyed in reverse, which
  // ends the scope while the clock still exists.
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(RegistryStoresTest, TheKeyReadsLongValuesAndNamesItsSubkeysAndRefusesAnEmptyName) {
  Set(kCleanupKeyPath, u"long", REG_BINARY, std::vector<BYTE>(300, 7));
  Set(kCleanupKeyPath, u"empty", REG_BINARY, {});
  RegistryKey key;
  ASSERT_EQ(key.Open(kCleanupKeyPath), 0);
  // All 300 bytes must come back, with neither a cut nor padding.
  EXPECT_EQ(key.ReadBinary(u"long"), std::vector<BYTE>(300, 7));
  EXPECT_TRUE(key.ReadBinary(u"empty").empty());
  EXPECT_TRUE(key.ReadBinary(u"missing").empty());
  // An empty value and a missing one read alike, so the result code is what tells them apart. It
  // belongs to the latest read and must be checked before the key is used again.
  EXPECT_EQ(key.LastResult(), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));

  RegistryKey unnamed = key.CreateSubkey(u"");
  // The failure travels in the returned object, which is closed but can still be asked for its
  // result. The parent stays usable, as the next call shows.
  EXPECT_EQ(unnamed.LastResult(), static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(unnamed.IsOpen());
  RegistryKey child = key.CreateSubkey(u"child");
  EXPECT_TRUE(child.IsOpen());
  EXPECT_EQ(child.Path(), std::u16string(kCleanupKeyPath) + u"\\child");
  EXPECT_EQ(key.Rights() & KEY_CREATE_SUB_KEY, KEY_CREATE_SUB_KEY);

  RegistryKey::ValueNames names(key);
  std::vector<std::u16string> listed;
  for (std::u16string name; names.Next(name);) {
    listed.push_back(name);
  }
  // The subkey "child" exists by now but is not listed, since the walk covers values and not
  // subkeys.
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"long", u"empty"}));

  RegistryKey nowhere;
  EXPECT_EQ(nowhere.Open(nullptr), static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryStoresTest, TheIgnoreStoreSavesMaskedKeysInOrderThenTheTimeAndZero) {
  {
    browsercleanup::IgnoreStore store(kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    store.Insert("chrome:b");
    store.Insert("chrome:a");
    store.Save();
  }
  const std::vector<Value> values = Values(kIgnorePath);
  // Two keys and the two bookkeeping values. The keys went in as b, a and come out sorted,
  // numbered from "0".
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].name, u"0");
  EXPECT_EQ(values[0].type, REG_BINARY);
  EXPECT_EQ(values[0].data, Masked("chrome:a"));
  EXPECT_EQ(values[1].name, u"1");
  EXPECT_EQ(values[1].data, Masked("chrome:b"));
  // With a mask of zero the comparisons above would also pass for plain text, so this one proves
  // that the bytes are changed.
  EXPECT_NE(values[1].data, std::vector<BYTE>({'c', 'h', 'r', 'o', 'm', 'e', ':', 'b'}));
  EXPECT_EQ(values[2].name, u"ts");
  EXPECT_EQ(values[2].type, REG_DWORD);
  EXPECT_EQ(values[2].data, Dword(kStartSeconds));
  EXPECT_EQ(values[3].name, u"val");
  EXPECT_EQ(values[3].data, Dword(0));

  const browsercleanup::IgnoreStore loaded = LoadedIgnoreStore();
  EXPECT_TRUE(loaded.Contains("chrome:a"));
  EXPECT_TRUE(loaded.Contains("chrome:b"));
}

TEST_F(RegistryStoresTest, TheIgnoreStoreSkipsBookkeepingEmptyDataAndRepeatedKeys) {
  // "ts" and "val" would unmask to keys if they were read as such.
  Set(kIgnorePath, u"ts", REG_BINARY, Masked("chrome:ts"));
  Set(kIgnorePath, u"val", REG_BINARY, Masked("chrome:val"));
  // Empty data would otherwise unmask to an empty key, which the check for "" below rules out.
  Set(kIgnorePath, u"0", REG_BINARY, {});
  Set(kIgnorePath, u"1", REG_BINARY, Masked("firefox:x"));
  Set(kIgnorePath, u"2", REG_BINARY, Masked("firefox:x"));
  // The gap in the numbering and the string type must not stop the load.
  Set(kIgnorePath, u"7", REG_SZ, Masked("chrome:y"));

  browsercleanup::IgnoreStore store = LoadedIgnoreStore();
  EXPECT_FALSE(store.Contains("chrome:ts"));
  EXPECT_FALSE(store.Contains("chrome:val"));
  EXPECT_FALSE(store.Contains(""));
  EXPECT_TRUE(store.Contains("chrome:y")) << "any type is read as bytes";
  store.Save();

  const std::vector<Value> values = Values(kIgnorePath);
  // Six planted values become four: the repeated key is kept once and the survivors are numbered
  // anew from "0". The old "2" and "7" are gone, so saving clears the subkey before it writes.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].data, Masked("chrome:y"));
  EXPECT_EQ(values[1].data, Masked("firefox:x"));
  EXPECT_EQ(values[2].name, u"ts");
}

TEST_F(RegistryStoresTest, AnEmptyIgnoreStoreSavesOnlyTheBookkeepingAndTheKeyIsMadeOnConstruction) {
  browsercleanup::IgnoreStore store(kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
  EXPECT_TRUE(KeyExists(kCleanupKeyPath));
  EXPECT_FALSE(KeyExists(kIgnorePath));
  store.Load();
  // Planted after the load, so the store does not know this key, and the save must remove it
  // rather than keep it.
  Set(kIgnorePath, u"0", REG_BINARY, Masked("chrome:old"));
  store.Save();
  const std::vector<Value> values = Values(kIgnorePath);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, u"ts");
  EXPECT_EQ(values[1].name, u"val");
}

TEST_F(RegistryStoresTest, AFailedDeleteOrWriteIsSilentAndTheNextStepsRun) {
  // A subkey with a child of its own cannot be deleted: the values are written over the old ones.
  Set(kIgnorePath + u"\\child", u"x", REG_DWORD, Dword(1));
  Set(kIgnorePath, u"0", REG_BINARY, Masked("chrome:old"));
  browsercleanup::IgnoreStore store(kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
  store.Insert("chrome:new");
  store.Save();
  const std::vector<Value> values = Values(kIgnorePath);
  // The new key takes the name "0" and so replaces the old data, then "ts" and "val" are added.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].data, Masked("chrome:new"));
  EXPECT_EQ(values[1].name, u"ts");
  EXPECT_EQ(values[2].name, u"val");

  // Without the clean-up key nothing can be written, and nothing is reported.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, (kIgnorePath + u"\\child").c_str()), 0);
  // Keys are deleted from the deepest up, because RegDeleteKeyW refuses a key that still has
  // subkeys.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kIgnorePath.c_str()), 0);
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kCleanupKeyPath), 0);
  store.Save();
  store.Load();
  // The store outlives its key here. Neither saving nor loading may bring the key back.
  EXPECT_FALSE(KeyExists(kCleanupKeyPath));
  {
    browsercleanup::Whitelist list(u"Software\\Missing\\Nowhere", browsercleanup::kWhitelistSubkey);
    // That this delete succeeds shows that constructing the list made its key. The list then works
    // on a key that is gone.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Missing\\Nowhere"), 0);
    list.Add(u"chrome", u"x", 60);
  }
  EXPECT_FALSE(KeyExists(u"Software\\Missing\\Nowhere"));
}

TEST_F(RegistryStoresTest, WhitelistKeysAreTheFnvHashesOfThePairs) {
  browsercleanup::Whitelist list(kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
  // The name is the hash as an unsigned decimal: 2919650199 is above 2147483647 and would print as
  // -1375317097 if it were signed. The fixed numbers matter because a changed hash would no longer
  // find pairs already saved.
  EXPECT_EQ(list.MakeKey(u"", u""), u"2919650199");
  EXPECT_EQ(list.MakeKey(u"chrome", u"abc"), u"1455121");
}

TEST_F(RegistryStoresTest, APairIsListedUntilItsExpirySecondAndDroppedAfterIt) {
  {
    browsercleanup::Whitelist list(kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
    list.Load();
    // No save is called here. The pair must be in the registry once the block has ended the list's
    // life.
    list.Add(u"chrome", u"abc", 60);
  }
  const std::vector<Value> saved = Values(kCachePath);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, u"1455121");
  EXPECT_EQ(saved[0].type, REG_DWORD);
  // The expiry is stored as an absolute second, 1735689600 + 60 = 1735689660, not as a duration.
  EXPECT_EQ(saved[0].data, Dword(kStartSeconds + 60));

  // The clock advances in milliseconds, so this lands exactly on the expiry second.
  clock_.Advance(60'000);
  {
    browsercleanup::Whitelist list(kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
    list.Load();
    // A renewed expiry would read 1735693260, which the check after the block would catch.
    list.Add(u"chrome", u"abc", 3600);
    EXPECT_TRUE(list.Contains(u"chrome", u"abc")) << "at the expiry second";
  }
  EXPECT_EQ(Values(kCachePath)[0].data, Dword(kStartSeconds + 60)) << "adding a listed pair keeps its expiry";

  // Now at 1735689661, the first second at which the pair no longer counts.
  clock_.Advance(1'000);
  {
    browsercleanup::Whitelist list(kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
    list.Load();
    EXPECT_FALSE(list.Contains(u"chrome", u"abc"));
    EXPECT_FALSE(list.Contains(u"chrome", u"other"));
  }
  // Needed beside the next check, since Values gives an empty list for a missing key too.
  EXPECT_TRUE(KeyExists(kCachePath));
  EXPECT_TRUE(Values(kCachePath).empty()) << "the expired pair is dropped and an empty list saves an empty key";
}

TEST_F(RegistryStoresTest, AWhitelistValueThatIsNoFourByteDwordHasExpired) {
  const std::u16string key = u"1455121";
  // The first row has four bytes holding a time 600 seconds ahead, but the wrong type. The second
  // has the right type, but two bytes.
  for (const auto& [type, data] : {std::pair<DWORD, std::vector<BYTE>>{REG_BINARY, Dword(kStartSeconds + 600)},
                                   {REG_DWORD, std::vector<BYTE>{1, 2}}}) {
    Set(kCachePath, key, type, data);
    // A valid value beside the bad one, to show that dropping the one leaves the other alone.
    Set(kCachePath, u"42", REG_DWORD, Dword(kStartSeconds + 600));
    {
      browsercleanup::Whitelist list(kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
      list.Load();
      EXPECT_FALSE(list.Contains(u"chrome", u"abc"));
    }
    const std::vector<Value> values = Values(kCachePath);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, u"42");
  }
}

TEST_F(RegistryStoresTest, TheCountersAreThreeDwordsOfTheCleanupKey) {
  // The order is total, to clean, cleaned, while the values are written as total, cleaned, to
  // clean. Three different numbers make a mix-up show.
  browsercleanup::CleanupCounters{12, 3, 2}.Save();
  const std::vector<Value> values = Values(kCleanupKeyPath);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, u"TotalPlugins");
  EXPECT_EQ(values[0].data, Dword(12));
  EXPECT_EQ(values[1].name, u"PluginsCleaned");
  EXPECT_EQ(values[1].data, Dword(2));
  EXPECT_EQ(values[2].name, u"PluginsToClean");
  EXPECT_EQ(values[2].data, Dword(3));
  EXPECT_EQ(values[2].type, REG_DWORD);
}

}  // namespace
