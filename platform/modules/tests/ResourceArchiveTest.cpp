#include "modules/ResourceArchive.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace {

std::atomic<size_t> g_largestAllocation = 0;

}  // namespace

// Every allocation of this test program is measured, so a test can tell that a lie in a file's header
// did not turn into a huge allocation.
void* operator new(size_t size) {
  size_t largest = g_largestAllocation.load();
  while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace modules {
namespace {

void Append(std::string& bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// A zip archive with one stored entry whose headers declare `declaredSize` bytes: with "#23/#1" and "hello",
// 115 bytes in all.
std::string StoredEntryArchive(const std::string& name, const std::string& data, uint32_t declaredSize) {
  constexpr uint32_t kCrcOfHello = 0x3610A686;
  const auto nameLength = static_cast<uint32_t>(name.size());
  const auto dataLength = static_cast<uint32_t>(data.size());
  std::string bytes;
  Append(bytes, 0x04034B50, 4);
  Append(bytes, 20, 2);
  Append(bytes, 0, 2 + 2 + 2 + 2);
  Append(bytes, kCrcOfHello, 4);
  Append(bytes, dataLength, 4);
  Append(bytes, declaredSize, 4);
  Append(bytes, nameLength, 2);
  Append(bytes, 0, 2);
  bytes += name + data;
  const auto directoryOffset = static_cast<uint32_t>(bytes.size());
  Append(bytes, 0x02014B50, 4);
  Append(bytes, 20, 2);
  Append(bytes, 20, 2);
  Append(bytes, 0, 2 + 2 + 2 + 2);
  Append(bytes, kCrcOfHello, 4);
  Append(bytes, dataLength, 4);
  Append(bytes, declaredSize, 4);
  Append(bytes, nameLength, 2);
  Append(bytes, 0, 2 + 2 + 2 + 2);
  Append(bytes, 0, 4);
  Append(bytes, 0, 4);
  bytes += name;
  const auto directorySize = static_cast<uint32_t>(bytes.size()) - directoryOffset;
  Append(bytes, 0x06054B50, 4);
  Append(bytes, 0, 2 + 2);
  Append(bytes, 1, 2);
  Append(bytes, 1, 2);
  Append(bytes, directorySize, 4);
  Append(bytes, directoryOffset, 4);
  Append(bytes, 0, 2);
  return bytes;
}

class ResourceArchiveTest : public ::testing::Test {
 protected:
  std::optional<ResourceArchive> ReadArchive(const std::string& bytes) {
    const std::filesystem::path file = prefix_.Root() / "module.dll";
    std::ofstream(file, std::ios::binary) << bytes;
    return ResourceArchive::Read(file.string());
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ResourceArchiveTest, AnEntryHoldingWhatItDeclaresLoads) {
  const auto archive = ReadArchive(StoredEntryArchive("#23/#1", "hello", 5));
  ASSERT_TRUE(archive.has_value());
  const ResourceEntry* entry = archive->Find(u"#23", u"#1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->size, 5u);
  EXPECT_EQ(std::string(entry->data.begin(), entry->data.end()), std::string("hello\0", 6));
  // Read once: what a caller holds from the first answer stays where it is.
  EXPECT_EQ(archive->Find(u"#23", u"#1"), entry);
}

// A size no stored stream could inflate to refuses the module at load; a possible one that is not what the
// entry holds refuses the entry when it is asked for. Neither becomes a huge allocation.
TEST_F(ResourceArchiveTest, AnEntryLyingAboutItsSizeFailsWithoutAHugeAllocation) {
  struct Case {
    uint32_t declared;
    bool moduleLoads;
  };
  const Case cases[] = {{0xFFFFFFFFu, false}, {0x7FFFFFFFu, false}, {5000u, true}, {6u, true}, {4u, true}, {0u, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.declared);
    const std::string bytes = StoredEntryArchive("#23/#1", "hello", test.declared);
    if (test.declared == 0xFFFFFFFFu) {
      EXPECT_EQ(bytes.size(), 115u);
    }
    g_largestAllocation = 0;
    const auto archive = ReadArchive(bytes);
    ASSERT_EQ(archive.has_value(), test.moduleLoads);
    if (archive) {
      EXPECT_EQ(archive->Find(u"#23", u"#1"), nullptr);
      EXPECT_TRUE(archive->HasType(u"#23"));
    }
    EXPECT_LT(g_largestAllocation.load(), size_t{1} << 20);
  }
}

// The archive is read from its bytes in memory, never beyond their end: cut before its end record it is refused.
// (A cut into the end record's last fields can still find the directory, whose entry is then read and checked
// whole when it is asked for.) An entry whose data is damaged is refused when it is asked for, every time, while
// the module stays loaded.
TEST_F(ResourceArchiveTest, AnArchiveCutShortOrDamagedIsRefused) {
  constexpr size_t kEndRecordSize = 22;
  const std::string whole = StoredEntryArchive("#23/#1", "hello", 5);
  for (size_t kept = 0; kept <= whole.size() - kEndRecordSize; ++kept) {
    SCOPED_TRACE(kept);
    EXPECT_FALSE(ReadArchive(whole.substr(0, kept)).has_value());
  }
  std::string damaged = whole;
  damaged[whole.find("hello")] = 'j';
  const auto archive = ReadArchive(damaged);
  ASSERT_TRUE(archive.has_value());
  EXPECT_EQ(archive->Find(u"#23", u"#1"), nullptr);
  EXPECT_EQ(archive->Find(u"#23", u"#1"), nullptr);
}

// The name is read at its stored length: a name at the limit loads whole, a longer one refuses the archive
// without reading past what was stored.
TEST_F(ResourceArchiveTest, EntryNamesLoadUpToTheLimitAndLongerOnesRefuseTheArchive) {
  struct Case {
    size_t nameLength;
    bool loads;
  };
  const Case cases[] = {
      {kLongestEntryName - 1, true}, {kLongestEntryName, true}, {kLongestEntryName + 1, false}, {65535, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.nameLength);
    const std::string resourceName(test.nameLength - 4, 'N');
    const auto archive = ReadArchive(StoredEntryArchive("#23/" + resourceName, "hello", 5));
    ASSERT_EQ(archive.has_value(), test.loads);
    if (test.loads) {
      const ResourceEntry* entry = archive->Find(u"#23", std::u16string(resourceName.begin(), resourceName.end()));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->size, 5u);
    }
  }
}

}  // namespace
}  // namespace modules
