/*
 * Exercises a zip archive used as a resource store with Windows-style error codes and open
 * dispositions. Tests build an archive through one ResFileZip, let it close, and open it again
 * through another, so that what they read comes from the file. Some change the file's bytes in
 * between to see how damage is reported. The same file has two names here: the Windows path given
 * to the class, and the host path used to inspect or patch it.
 */
#include "htmlui/resources/ResFileZip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Files.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "suite/common/DepTime.h"

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr char16_t kArchive[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\Resources\\resources.pak";

// A prefix with the suite installed, so the archive can make temporary files, and the archive's folder.
class ResFileZipTest : public ::testing::Test {
 protected:
  // Sets the data folder in the registry and makes the archive's folder, but not the archive
  // itself, so each test starts without one.
  ResFileZipTest() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string data = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
    // The byte count of a REG_SZ value includes the terminating null, hence the + 1.
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::create_directories(HostPath().parent_path());
  }

  // Has to name the same file as kArchive, or the patching tests would change a file the class
  // never opens.
  std::filesystem::path HostPath() const {
    return prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "Resources" / "resources.pak";
  }
  // Lies below the DataFolder value set in the constructor. Tests expect it to be empty after a
  // replacement, whether that succeeded or failed.
  std::filesystem::path TemporaryFolder() const {
    return prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "Temp";
  }

  static DWORD Write(ResFileZip& archive, const char16_t* name, const std::string& text, bool overwrite = false) {
    return archive.WriteFile(name, text.data(), static_cast<DWORD>(text.size()), nullptr, overwrite);
  }

  // The entry's text, or its error as "error N".
  static std::string Read(ResFileZip& archive, const char16_t* name) {
    // The first call passes no buffer and asks for the size. An empty entry already succeeds there
    // with size 0, so the second call is made only on ERROR_INSUFFICIENT_BUFFER; any other status
    // becomes the error text.
    DWORD size = 0;
    DWORD status = archive.ReadFile(name, nullptr, &size);
    std::string text(size, '\0');
    if (status == ERROR_INSUFFICIENT_BUFFER) {
      status = archive.ReadFile(name, text.data(), &size);
    }
    return status == ERROR_SUCCESS ? text : "error " + std::to_string(status);
  }

  // A fresh archive of the given entries, closed.
  void MakeArchive(const std::vector<std::pair<const char16_t*, std::string>>& entries) {
    // The archive closes when this function returns, which lets the caller open or patch the file
    // straight away.
    ResFileZip archive(kArchive, kReadWrite, CREATE_ALWAYS);
    for (const auto& [name, text] : entries) {
      // A failed ASSERT leaves only this helper; the calling test carries on.
      ASSERT_EQ(Write(archive, name, text), ERROR_SUCCESS);
    }
  }

  std::vector<char> ArchiveBytes() const {
    std::ifstream in(HostPath(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void SetArchiveBytes(const std::vector<char>& bytes) const {
    std::ofstream(HostPath(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }
  // Overwrites every occurrence of `from` in the archive's bytes with `to` (same length).
  void Patch(const std::string& from, const std::string& to) const {
    std::vector<char> bytes = ArchiveBytes();
    // A zip file keeps an entry's CRC and sizes in more than one place, at least in the central
    // directory and beside the data, so replacing a single copy would leave the records in
    // disagreement. Equal lengths keep all offsets in the file valid.
    for (auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); at != bytes.end();
         at = std::search(at + 1, bytes.end(), from.begin(), from.end())) {
      std::copy(to.begin(), to.end(), at);
    }
    SetArchiveBytes(bytes);
  }

  machine::TemporaryPrefix prefix_;
};

// Zip fields are stored lowest byte first: 0x312DB8EF becomes EF B8 2D 31. Shifting gives this
// order whatever the host's own is.
std::string LittleEndian(uint32_t value) {
  std::string bytes(4, '\0');
  for (int index = 0; index < 4; ++index) {
    bytes[index] = static_cast<char>(value >> (8 * index));
  }
  return bytes;
}

TEST(ResFileZipCodes, MinizipResultsBecomeWindowsErrors) {
  struct Row {
    int code;
    DWORD lastError;
    DWORD expected;
  };
  const Row rows[] = {
      {0, 0, ERROR_SUCCESS},
      {-105, 0, 23},
      {-104, 0, ERROR_INTERNAL_ERROR},
      {-103, 0, ERROR_INVALID_DATA},
      {-102, 0, ERROR_INVALID_PARAMETER},
      {-100, 0, ERROR_NO_MORE_ITEMS},
      {-1, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {-1, ERROR_SUCCESS, ERROR_GEN_FAILURE},
      {-3, 0, ERROR_GEN_FAILURE},
      {-106, 0, ERROR_GEN_FAILURE},
  };
  for (const Row& row : rows) {
    // Code -1 means that the system's last error tells the cause, so it is set for each row. If it
    // holds ERROR_SUCCESS, the result is still a failure, ERROR_GEN_FAILURE.
    SetLastError(row.lastError);
    EXPECT_EQ(ResFileZip::MapZipError(row.code), row.expected) << row.code;
  }
}

// The limit is 255 units. A name of 256 keeps its first 215 and gets 40 hexadecimal digits, which
// makes 255 again, so a shortened name passes through unchanged a second time.
TEST(ResFileZipNames, LongNamesAreCutAndFollowedByTheirDigest) {
  const std::u16string kept(255, u'a');
  EXPECT_EQ(ResFileZip::NormalizeName(kept), kept);
  const std::u16string cut = ResFileZip::NormalizeName(std::u16string(256, u'a'));
  EXPECT_EQ(cut, std::u16string(215, u'a') + u"d09a4d77b77f559c28fb02160e2b647a8cf10b85");
  EXPECT_EQ(cut.size(), 255u);
}

TEST_F(ResFileZipTest, SizesAreAskedFirstThenTheEntryIsRead) {
  MakeArchive({{u"page.htm", "hello"}, {u"empty.txt", ""}});
  ResFileZip archive(kArchive, GENERIC_READ, OPEN_EXISTING);
  DWORD size = 0;
  EXPECT_EQ(archive.ReadFile(u"page.htm", nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 5u);
  char buffer[16] = {};
  // On input the slot tells the buffer's capacity. The buffer is zero-filled and longer than the
  // entry, so the text read from it is terminated.
  size = sizeof buffer;
  EXPECT_EQ(archive.ReadFile(u"page.htm", buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer), "hello");
  EXPECT_EQ(size, sizeof buffer) << "the slot is left as it was";
  // A null buffer is a size query only while the slot is 0; with a capacity of 5 it is an invalid
  // call.
  size = 5;
  EXPECT_EQ(archive.ReadFile(u"page.htm", nullptr, &size), ERROR_INVALID_PARAMETER);

  size = 0;
  // Nothing needs to be copied, so the query itself succeeds instead of asking for a larger
  // buffer.
  EXPECT_EQ(archive.ReadFile(u"empty.txt", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);

  EXPECT_EQ(archive.ReadFile(nullptr, buffer, &size), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(archive.ReadFile(u"page.htm", buffer, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(archive.ReadFile(u"PAGE.HTM", nullptr, &size), ERROR_NO_MORE_ITEMS) << "names are case-sensitive";
}

// The archive is read through a window of its bytes: entries smaller and larger than it, and entries and
// records across its edges, come back whole, in any order of reading.
TEST_F(ResFileZipTest, EntriesOfAnySizeComeBackWholeInAnyOrder) {
  // Sizes run from 50 bytes to 50 + 997 × 12 = 12014 and repeat after 13 entries; the contents
  // still differ, because each index seeds its own sequence.
  std::vector<std::pair<std::u16string, std::string>> entries;
  for (int index = 0; index < 40; ++index) {
    std::string text;
    // Bytes deflate cannot shrink, so that the archive's records lie far apart.
    for (unsigned size = 50u + 997u * static_cast<unsigned>(index % 13), state = 17u + static_cast<unsigned>(index);
         text.size() < size;) {
      // A fixed generator rather than a random one, so a failure can be repeated with the same
      // bytes.
      state = state * 1103515245u + 12345u;
      text += static_cast<char>(state >> 16);
    }
    entries.emplace_back(u"entry" + std::u16string(1, static_cast<char16_t>(u'A' + index)), text);
  }
  {
    ResFileZip writer(kArchive, kReadWrite, CREATE_ALWAYS);
    for (const auto& [name, text] : entries) {
      ASSERT_EQ(Write(writer, name.c_str(), text), ERROR_SUCCESS);
    }
  }
  ResFileZip reader(kArchive, GENERIC_READ, OPEN_EXISTING);
  for (size_t step = 0; step < entries.size(); ++step) {
    // 7 and 40 share no factor, so every entry is read exactly once, in the order 0, 7, 14, 21,
    // 28, 35, 2 and so on, with jumps both forwards and backwards.
    const auto& [name, text] = entries[step * 7 % entries.size()];
    EXPECT_EQ(Read(reader, name.c_str()), text);
  }
}

TEST_F(ResFileZipTest, NamesOfTwoHundredFiftySixUnitsAreStoredUnderTheirShortForm) {
  const std::u16string longest(255, u'x');
  const std::u16string tooLong(256, u'y');
  MakeArchive({{longest.c_str(), "255"}, {tooLong.c_str(), "256"}});
  ResFileZip archive(kArchive, GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(Read(archive, longest.c_str()), "255");
  EXPECT_EQ(Read(archive, tooLong.c_str()), "256");
  // The long name and its short form lead to the same entry.
  EXPECT_EQ(Read(archive, ResFileZip::NormalizeName(tooLong).c_str()), "256");
}

TEST_F(ResFileZipTest, ANewArchiveHoldsItsMarkerEntry) {
  {
    ResFileZip made(kArchive, kReadWrite, CREATE_ALWAYS);
    // Opening is enough to create the file and its marker; no entry has been written.
    ASSERT_EQ(made.Open(), ERROR_SUCCESS);
  }
  ResFileZip archive(kArchive, GENERIC_READ, OPEN_EXISTING);
  DWORD size = 0;
  EXPECT_EQ(archive.ReadFile(u"ZemroResourceFile.dat", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
}

// The blocks depend on their order: each one works on the archive that the block before it left
// behind.
TEST_F(ResFileZipTest, DispositionsDecideWhatAnOpenFindsOrMakes) {
  {
    ResFileZip missing(kArchive, GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(missing.Open(), ERROR_FILE_NOT_FOUND);
    // "error 2" is ERROR_FILE_NOT_FOUND: reading opens the archive itself and passes on why that
    // failed.
    EXPECT_EQ(Read(missing, u"a"), "error 2");
    ResFileZip truncating(kArchive, kReadWrite, TRUNCATE_EXISTING);
    EXPECT_EQ(Write(truncating, u"a", "x"), ERROR_FILE_NOT_FOUND);
  }
  {
    ResFileZip always(kArchive, kReadWrite, OPEN_ALWAYS);
    EXPECT_EQ(Write(always, u"a", "first"), ERROR_SUCCESS) << "open always makes a missing archive";
  }
  {
    ResFileZip createNew(kArchive, kReadWrite, CREATE_NEW);
    EXPECT_EQ(createNew.Open(), ERROR_FILE_EXISTS);
    EXPECT_EQ(Write(createNew, u"b", "x"), ERROR_FILE_EXISTS);
  }
  {
    ResFileZip kept(kArchive, kReadWrite, OPEN_ALWAYS);
    EXPECT_EQ(Read(kept, u"a"), "first") << "open always keeps an existing archive";
  }
  {
    ResFileZip truncated(kArchive, kReadWrite, CREATE_ALWAYS);
    EXPECT_EQ(Write(truncated, u"b", "second"), ERROR_SUCCESS);
    EXPECT_EQ(Write(truncated, u"c", "third"), ERROR_SUCCESS);
    // "error 259" is ERROR_NO_MORE_ITEMS, the answer for a name that is not in the archive.
    EXPECT_EQ(Read(truncated, u"a"), "error 259") << "the first open truncates";
    EXPECT_EQ(Read(truncated, u"b"), "second") << "later opens do not";
    EXPECT_EQ(Read(truncated, u"c"), "third");
  }
  {
    ResFileZip readOnly(kArchive, GENERIC_READ, CREATE_ALWAYS);
    EXPECT_EQ(Read(readOnly, u"b"), "second") << "without write access nothing is truncated";
    EXPECT_EQ(Write(readOnly, u"d", "x"), ERROR_ACCESS_DENIED);
    // Access is checked in both directions: writing needs GENERIC_WRITE and reading needs
    // GENERIC_READ, with "error 5" being ERROR_ACCESS_DENIED.
    ResFileZip writeOnly(kArchive, GENERIC_WRITE, OPEN_EXISTING);
    EXPECT_EQ(Read(writeOnly, u"b"), "error 5");
  }
}

TEST_F(ResFileZipTest, AnArchiveMadeAsNewTakesMoreThanOneEntry) {
  // CREATE_NEW may apply only to the first open. Applied again for the second write, it would find
  // the archive just made and fail with ERROR_FILE_EXISTS.
  ResFileZip archive(kArchive, kReadWrite, CREATE_NEW);
  EXPECT_EQ(Write(archive, u"a", "1"), ERROR_SUCCESS);
  EXPECT_EQ(Write(archive, u"b", "2"), ERROR_SUCCESS);
  EXPECT_EQ(Read(archive, u"a"), "1");
  EXPECT_EQ(Read(archive, u"b"), "2");
}

TEST_F(ResFileZipTest, AnExistingNameIsReplacedOnlyWhenAsked) {
  MakeArchive({{u"a.css", "old"}, {u"b.js", "bee"}, {u"img\\c.png", "sea"}});
  ResFileZip archive(kArchive, kReadWrite, OPEN_EXISTING);
  EXPECT_EQ(Write(archive, u"a.css", "new"), ERROR_FILE_EXISTS);
  EXPECT_EQ(Read(archive, u"a.css"), "old");
  // Replacing builds a temporary archive from the new entry and copies of the others, then moves
  // it over the old one. The reads below check that the neighbours and the marker came along.
  EXPECT_EQ(Write(archive, u"a.css", "new", true), ERROR_SUCCESS);
  EXPECT_EQ(Read(archive, u"a.css"), "new");
  EXPECT_EQ(Read(archive, u"b.js"), "bee");
  EXPECT_EQ(Read(archive, u"img\\c.png"), "sea");
  EXPECT_EQ(Read(archive, u"ZemroResourceFile.dat"), "");
  EXPECT_EQ(Write(archive, u"a.css", "again"), ERROR_FILE_EXISTS) << "the index knows the entry just written";
  EXPECT_TRUE(std::filesystem::is_empty(TemporaryFolder())) << "the temporary archive has replaced the old one";

  ResFileZip readOnly(kArchive, GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(Write(readOnly, u"a.css", "x", true), ERROR_ACCESS_DENIED);
}

TEST_F(ResFileZipTest, AFailedReplacementLeavesTheArchiveAsItWas) {
  MakeArchive({{u"a.css", "old"}, {u"b.js", "bee"}});
  std::vector<char> bytes = ArchiveBytes();
  const std::string localHeader = "PK\x03\x04";
  // Each entry's data starts with this signature, and the last one belongs to b.js. Spoiling it
  // leaves a.css readable but stops the copying of b.js during the replacement.
  const auto last = std::find_end(bytes.begin(), bytes.end(), localHeader.begin(), localHeader.end());
  ASSERT_NE(last, bytes.end());
  *last = 'Q';
  SetArchiveBytes(bytes);

  ResFileZip archive(kArchive, kReadWrite, OPEN_EXISTING);
  EXPECT_EQ(Write(archive, u"a.css", "new", true), ERROR_INVALID_DATA) << "the last entry cannot be copied";
  // The archive is compared byte for byte, so a partly written result would be noticed.
  EXPECT_EQ(ArchiveBytes(), bytes);
  EXPECT_TRUE(std::filesystem::is_empty(TemporaryFolder()));
  EXPECT_EQ(Read(archive, u"a.css"), "old");
}

TEST_F(ResFileZipTest, TheInfoRecordHoldsAttributesSizeAndTheEntrysTime) {
  ResFileZip archive(kArchive, kReadWrite, CREATE_ALWAYS);
  SYSTEMTIME time;
  time.wYear = 2026;
  time.wMonth = 12;
  time.wDay = 12;
  time.wHour = 23;
  time.wMinute = 59;
  // Zip times in the DOS format count in steps of two seconds; an even second comes back exactly.
  time.wSecond = 58;
  const std::string text = "twelve bytes";
  ASSERT_EQ(archive.WriteFile(u"page.htm", text.data(), static_cast<DWORD>(text.size()), &time, false), 0u);

  ResFileInfo info;
  // Filled with a pattern so that the zero expected below proves the call writes this field.
  info.reserved = 0xCCCCCCCC;
  ASSERT_EQ(archive.GetFileInfo(u"page.htm", &info), ERROR_SUCCESS);
  FILETIME expected;
  ASSERT_EQ(dep_timeSystemToFile(&time, &expected), ERROR_SUCCESS);
  EXPECT_EQ(info.attributes, 0u);
  EXPECT_EQ(info.reserved, 0u);
  EXPECT_EQ(info.size, text.size());
  // The entry has a single time, which serves for all four stamps.
  for (const FILETIME& stamp : {info.creationTime, info.lastAccessTime, info.lastWriteTime, info.changeTime}) {
    EXPECT_EQ(stamp.dwLowDateTime, expected.dwLowDateTime);
    EXPECT_EQ(stamp.dwHighDateTime, expected.dwHighDateTime);
  }
  EXPECT_EQ(archive.GetFileInfo(u"absent", &info), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(archive.GetFileInfo(u"page.htm", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(ResFileZipTest, EntriesGoToDiskFilesAndComeFromThem) {
  MakeArchive({{u"page.htm", "content"}});
  ResFileZip archive(kArchive, kReadWrite, OPEN_EXISTING);
  const char16_t* disk = u"C:\\Program Files\\ZEMRO Software\\Zemro\\page.htm";
  EXPECT_EQ(archive.ExtractFile(u"page.htm", disk, false), ERROR_SUCCESS);
  EXPECT_EQ(archive.ExtractFile(u"page.htm", disk, false), ERROR_FILE_EXISTS);
  EXPECT_EQ(archive.ExtractFile(u"page.htm", disk, true), ERROR_SUCCESS);
  // The disk file must survive this failure although overwriting is allowed: its content is read
  // back below.
  EXPECT_EQ(archive.ExtractFile(u"absent", disk, true), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(archive.ExtractFile(nullptr, disk, true), ERROR_INVALID_PARAMETER);
  std::ifstream extracted(HostPath().parent_path().parent_path() / "page.htm", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extracted), std::istreambuf_iterator<char>()), "content");

  EXPECT_EQ(archive.AddFile(u"copy.htm", disk, false), ERROR_SUCCESS);
  EXPECT_EQ(Read(archive, u"copy.htm"), "content");
  // The name copy.htm is already taken as well, yet the missing source file is the error reported.
  EXPECT_EQ(archive.AddFile(u"copy.htm", u"C:\\absent.htm", false), ERROR_FILE_NOT_FOUND);
}

TEST_F(ResFileZipTest, FoldersAreEntriesWithoutData) {
  ResFileZip archive(kArchive, kReadWrite, CREATE_ALWAYS);
  EXPECT_EQ(archive.CreateFolder(u"img"), ERROR_SUCCESS);
  // A folder is stored under its name with a trailing backslash and has no data.
  EXPECT_EQ(Read(archive, u"img\\"), "");
  EXPECT_EQ(archive.CreateFolder(u"img"), ERROR_FILE_EXISTS);
  EXPECT_EQ(archive.CreateFolder(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(ResFileZipTest, AnOpenReaderIsKeptUntilOpenIsAskedAgain) {
  MakeArchive({{u"a", "1"}});
  ResFileZip reader(kArchive, GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(Read(reader, u"a"), "1");
  {
    // Replacing an entry moves a new archive over the old one.
    ResFileZip writer(kArchive, kReadWrite, OPEN_EXISTING);
    // The first write puts a new file in the old one's place and the second adds to that new file,
    // so the open reader sees neither.
    ASSERT_EQ(Write(writer, u"a", "new", true), ERROR_SUCCESS);
    ASSERT_EQ(Write(writer, u"b", "2"), ERROR_SUCCESS);
  }
  EXPECT_EQ(Read(reader, u"a"), "1") << "the archive stays as it was opened";
  EXPECT_EQ(Read(reader, u"b"), "error 259");
  // An explicit Open drops the old view and reads the archive now found under the path.
  EXPECT_EQ(reader.Open(), ERROR_SUCCESS);
  EXPECT_EQ(Read(reader, u"a"), "new");
  EXPECT_EQ(Read(reader, u"b"), "2");
}

TEST_F(ResFileZipTest, BrokenArchivesAndEntriesAreReported) {
  SetArchiveBytes(std::vector<char>{'n', 'o', 't', ' ', 'z', 'i', 'p'});
  {
    ResFileZip garbage(kArchive, GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(garbage.Open(), ERROR_OPEN_FAILED);
  }

  // Each reader is closed before the archive is made again: it shares its file for reading only.
  const std::string text = "some text to compress";
  MakeArchive({{u"a.txt", text}});
  const uint32_t crc = 0x312DB8EF;  // the text's CRC-32
  // Flipping one bit of the stored checksum leaves the data and the directory intact, so the
  // archive opens and only reading the entry fails, with 23, the Windows code for a CRC error.
  Patch(LittleEndian(crc), LittleEndian(crc ^ 1));
  {
    ResFileZip badCrc(kArchive, GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(Read(badCrc, u"a.txt"), "error 23");
  }

  // 300 equal bytes shrink when compressed, so the stored size differs from 300 and the patch hits
  // the declared original size, 2C 01 00 00 in the file.
  const std::string compressible(300, 'z');
  MakeArchive({{u"a.txt", compressible}});
  Patch(LittleEndian(static_cast<uint32_t>(compressible.size())), LittleEndian(0x7FFFFFFF));
  ResFileZip huge(kArchive, GENERIC_READ, OPEN_EXISTING);
  DWORD size = 0;
  // The query itself fails and the slot stays 0, so a caller never allocates a buffer from the
  // false size.
  EXPECT_EQ(huge.ReadFile(u"a.txt", nullptr, &size), ERROR_INVALID_DATA) << "a declared size is not believed";
  EXPECT_EQ(size, 0u);
}

}  // namespace
