/*
 * Exercises a cache of URL entries kept in one file, each entry with its own expiry. The fixture
 * opens a store inside a temporary prefix and puts a manual clock in place, so time moves only
 * when a test advances it. Reading takes two calls, the first without a buffer to learn the size.
 * Tests about what the file holds open a second store on the same path.
 */
#include "suite/RemoteCacheStore.h"

#include <fstream>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"

namespace {

// File times count units of 100 nanoseconds: 3,600 seconds times 10,000,000 units is
// 36,000,000,000.
constexpr uint64_t kHour = 36'000'000'000ULL;
constexpr char16_t kCacheFile[] = u"C:\\ProgramData\\cache.bin";

class RemoteCacheStoreTest : public ::testing::Test {
 protected:
  RemoteCacheStoreTest() {
    // The folder has to be there before Open, which refuses a path whose folder is missing.
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "ProgramData");
    EXPECT_EQ(store_.Open(kCacheFile), ERROR_SUCCESS);
  }

  DWORD Write(std::u16string_view url, std::string_view data, uint64_t expiry) {
    return store_.Write(url, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), expiry);
  }

  static std::string ReadAll(suite::RemoteCacheStore& store, std::u16string_view url, DWORD& result) {
    DWORD size = 0;
    result = store.Read(url, nullptr, &size);
    // Any other answer ends the read here with an empty string, so the caller must look at
    // `result`: an empty entry answers ERROR_SUCCESS already at the size query.
    if (result != ERROR_INSUFFICIENT_BUFFER) {
      return {};
    }
    std::string data(size, '\0');
    result = store.Read(url, reinterpret_cast<BYTE*>(data.data()), &size);
    return data;
  }

  // Declared before the store, so the prefix and the clock are in place when it is built and
  // outlive it.
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  suite::RemoteCacheStore store_;
};

TEST_F(RemoteCacheStoreTest, AnEntryIsServedUntilItsExpiryThenReportedExpiredUntilTheNextWrite) {
  ASSERT_EQ(Write(u"https://x/a", "payload", clock_.SystemFileTime() + kHour), ERROR_SUCCESS);
  DWORD result = 0;
  EXPECT_EQ(ReadAll(store_, u"https://x/a", result), "payload");
  EXPECT_EQ(result, ERROR_SUCCESS);

  // The same hour in milliseconds, which puts the clock exactly on the expiry: the entry is
  // expired at that moment, not only after it.
  clock_.Advance(3'600'000);
  DWORD size = 0;
  EXPECT_EQ(store_.Read(u"https://x/a", nullptr, &size), ERROR_CONTEXT_EXPIRED);
  // Asked twice to show that reading an expired entry does not drop it.
  EXPECT_EQ(store_.Read(u"https://x/a", nullptr, &size), ERROR_CONTEXT_EXPIRED);

  ASSERT_EQ(Write(u"https://x/b", "other", clock_.SystemFileTime() + kHour), ERROR_SUCCESS);
  EXPECT_EQ(store_.Read(u"https://x/a", nullptr, &size), ERROR_NO_MORE_ITEMS) << "the next write drops it";
}

TEST_F(RemoteCacheStoreTest, UnknownUrlsAreNoMoreItemsAndEmptyEntriesNeedNoBuffer) {
  // Not zero at the start, so the zero checked at the end must have been written by a Read.
  DWORD size = 5;
  EXPECT_EQ(store_.Read(u"https://x/none", nullptr, &size), ERROR_NO_MORE_ITEMS);
  ASSERT_EQ(Write(u"https://x/empty", "", clock_.SystemFileTime() + kHour), ERROR_SUCCESS);
  EXPECT_EQ(store_.Read(u"https://x/empty", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
}

TEST_F(RemoteCacheStoreTest, ASmallBufferGetsTheNeededSize) {
  ASSERT_EQ(Write(u"u", "12345", clock_.SystemFileTime() + kHour), ERROR_SUCCESS);
  BYTE buffer[4] = {};
  DWORD size = sizeof buffer;
  EXPECT_EQ(store_.Read(u"u", buffer, &size), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 5u);
}

TEST_F(RemoteCacheStoreTest, EntriesOutliveTheSessionInThePrefix) {
  ASSERT_EQ(Write(u"https://x/kept", "kept", clock_.SystemFileTime() + kHour), ERROR_SUCCESS);
  // The first store is still open, so the entry must reach the file without waiting for that store
  // to close.
  suite::RemoteCacheStore reopened;
  ASSERT_EQ(reopened.Open(kCacheFile), ERROR_SUCCESS);
  DWORD result = 0;
  EXPECT_EQ(ReadAll(reopened, u"https://x/kept", result), "kept");
}

TEST_F(RemoteCacheStoreTest, ABrokenFileStartsAnEmptyCache) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the second store opens it.
  std::ofstream(prefix_.Root() / "drive_c" / "ProgramData" / "cache.bin") << "ZMRC1\n\x09garbage";
  suite::RemoteCacheStore reopened;
  ASSERT_EQ(reopened.Open(kCacheFile), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(reopened.Read(u"https://x/a", nullptr, &size), ERROR_NO_MORE_ITEMS);
}

TEST_F(RemoteCacheStoreTest, AFolderThatDoesNotExistIsRefused) {
  suite::RemoteCacheStore other;
  EXPECT_EQ(other.Open(u"C:\\Missing\\cache.bin"), ERROR_PATH_NOT_FOUND);
}

}  // namespace
