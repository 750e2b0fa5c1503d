/*
 * Checks memory sections from creation through mapping to release. A section is made or opened by
 * name, views are mapped from its handles, and data written through one view is read through
 * another. Further tests cover the arguments that are refused and the hand-over of named sections
 * to an installed provider. That provider is shared by the whole process, so the test that
 * installs one must take it out again.
 */
#include "win32/FileMapping.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

// INVALID_HANDLE_VALUE in place of a file asks for memory backed by the paging file. A null name
// makes an unnamed section.
HANDLE Section(DWORD size, LPCWSTR name) {
  return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

TEST(FileMappingTest, ANamedSectionIsOneMemoryForEveryHandleAndView) {
  HANDLE first = Section(8, u"Local\\ZmSection");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = Section(4096, u"Local\\ZmSection");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Local\\ZmSection");
  ASSERT_NE(opened, nullptr);

  auto* written = static_cast<uint32_t*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(*written, 0u) << "zeroed";
  *written = 250;
  // A length of 0 maps from the offset to the end of the section.
  const auto* read = static_cast<const uint32_t*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(*read, 250u);
  // 9 bytes would fit in the 4096 asked for by the second call but not in the 8 of the first, so
  // the failure shows which size counts.
  EXPECT_EQ(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 9), nullptr) << "the first size is kept";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  for (HANDLE handle : {first, second, opened}) {
    CloseHandle(handle);
  }
  EXPECT_EQ(*read, 250u) << "a view outlives the handles";
  EXPECT_TRUE(UnmapViewOfFile(read));
  EXPECT_TRUE(UnmapViewOfFile(written));
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"Local\\ZmSection"), nullptr) << "gone with its last handle";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileMappingTest, OnlyPagingFileSectionsAndWholeViewsAreServed) {
  // Each row breaks one condition and keeps the others valid: no paging-file handle, a protection
  // other than PAGE_READWRITE, and a size of zero.
  const struct {
    HANDLE file;
    DWORD protect;
    DWORD size;
  } refused[] = {{nullptr, PAGE_READWRITE, 4},
                 {INVALID_HANDLE_VALUE, PAGE_READONLY, 4},
                 {INVALID_HANDLE_VALUE, PAGE_READWRITE, 0}};
  for (const auto& row : refused) {
    EXPECT_EQ(CreateFileMappingW(row.file, nullptr, row.protect, 0, row.size, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  HANDLE unnamed = Section(128 * 1024, nullptr);
  ASSERT_NE(unnamed, nullptr);
  // Offsets must be multiples of 64 KiB; 4096 is a page boundary but not such a multiple.
  EXPECT_EQ(MapViewOfFile(unnamed, FILE_MAP_READ, 0, 4096, 4), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  auto* second = static_cast<BYTE*>(MapViewOfFile(unnamed, FILE_MAP_WRITE, 0, 64 * 1024, 0));
  ASSERT_NE(second, nullptr);
  // Offset 64 KiB with length 0 leaves the second half of the 128 KiB, so 65535 is the last index
  // this view must reach.
  second[64 * 1024 - 1] = 1;
  // Only the address that MapViewOfFile returned releases a view; one inside it is refused and
  // leaves the view mapped.
  EXPECT_FALSE(UnmapViewOfFile(second + 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_FALSE(UnmapViewOfFile(second)) << "once";
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(unnamed);
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, nullptr), nullptr);
}

// Notes the names it is asked for and backs each created section with ordinary process memory, so
// the handle is a real one.
class RecordingSections : public win32::SharedMemoryProvider {
 public:
  HANDLE CreateSection(const std::u16string& name, uint64_t size, bool& alreadyExisted) override {
    names.push_back(name);
    alreadyExisted = true;
    return win32::InsertHandle(win32::MakeProcessSharedMemory(name, size));
  }
  HANDLE OpenSection(const std::u16string& name) override {
    names.push_back(name);
    return crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, nullptr);
  }

  std::vector<std::u16string> names;
};

TEST(FileMappingTest, AnInstalledProviderServesNamedSectionsOnly) {
  RecordingSections provider;
  win32::SetSharedMemoryProvider(&provider);
  HANDLE named = Section(4, u"Global\\ZmShared");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE unnamed = Section(4, nullptr);
  // The provider's answer is final: it reports the name as missing, and the call fails although a
  // section created under that name is still open.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"Global\\ZmShared"), nullptr);
  win32::SetSharedMemoryProvider(nullptr);
  // The same name twice, once for the create and once for the open; the unnamed section never got
  // here.
  EXPECT_EQ(provider.names, (std::vector<std::u16string>{u"Global\\ZmShared", u"Global\\ZmShared"}));
  for (HANDLE handle : {named, unnamed}) {
    EXPECT_NE(handle, nullptr);
    CloseHandle(handle);
  }
}

}  // namespace
