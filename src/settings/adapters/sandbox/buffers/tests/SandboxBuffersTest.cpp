/*
 * Checks the byte layouts of the sandbox lists in both directions: readers get buffers put
 * together by hand, and writers are compared with such bytes or read back. Bytes, Word and Text
 * build the expected layout apart from the code under test, so a mistake shared by a writer and
 * its reader can still show. An entry with an empty text closes a list, and the buffer's size is
 * the second limit, which the readers must respect when that entry is missing.
 */
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using sandbox::PrivacyRecord;
using sandbox::ProcessEntry;
using sandbox::VirtEntry;

std::vector<BYTE> Bytes(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> out;
  for (const auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Lowest byte first: Word(0x300) gives 00 03 00 00.
std::vector<BYTE> Word(uint32_t word) {
  return {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
          static_cast<BYTE>(word >> 24)};
}

// Two bytes a unit, low byte first. Passing false leaves off the closing zero unit, for a text
// that runs into the end of the buffer.
std::vector<BYTE> Text(const std::u16string& text, bool terminated = true) {
  std::vector<BYTE> out;
  for (const char16_t unit : text) {
    out.push_back(static_cast<BYTE>(unit & 0xFF));
    out.push_back(static_cast<BYTE>(unit >> 8));
  }
  if (terminated) {
    out.insert(out.end(), {0, 0});
  }
  return out;
}

TEST(SandboxBuffersTest, AVirtualizationBufferGivesItsEntriesWithTheirKindsUpToTheEmptyText) {
  // The empty text closes the list, not the kind 0, which the C:\Data entry carries as well. The
  // entry behind it must not come out.
  const auto buffer = Bytes({Word(1), Text(u"C:\\x\\a.exe"), Word(0), Text(u"C:\\Data"), Word(0), Text(u""), Word(1),
                             Text(u"C:\\after.exe")});
  EXPECT_EQ(sandbox::ReadVirtEntries(buffer), (std::vector<VirtEntry>{{1, u"C:\\x\\a.exe"}, {0, u"C:\\Data"}}));
}

TEST(SandboxBuffersTest, ReadersStopAtTheBufferSizeWhenTheClosingEntryIsMissing) {
  // The second text has no closing zero, so its entry is dropped whole instead of being given as a
  // shortened path.
  const auto virt = Bytes({Word(1), Text(u"C:\\a.exe"), Word(1), Text(u"C:\\cut", false)});
  EXPECT_EQ(sandbox::ReadVirtEntries(virt), (std::vector<VirtEntry>{{1, u"C:\\a.exe"}}));
  const auto texts = Bytes({Text(u"C:\\a.exe"), Text(u"C:\\b.exe")});
  EXPECT_EQ(sandbox::ReadTextList(texts), (std::vector<std::u16string>{u"C:\\a.exe", u"C:\\b.exe"}));
  // The second entry has 8 of its 12 head bytes; in the next buffer the head is complete but the
  // text is cut.
  const auto processes = Bytes({Word(7), Word(3), Word(0), Text(u"C:\\a.exe"), Word(8), Word(0)});
  EXPECT_EQ(sandbox::ReadProcessEntries(processes), (std::vector<ProcessEntry>{{7, 3, u"C:\\a.exe"}}));
  const auto unterminated =
      Bytes({Word(7), Word(3), Word(0), Text(u"C:\\a.exe"), Word(8), Word(7), Word(0), Text(u"C:\\cut", false)});
  EXPECT_EQ(sandbox::ReadProcessEntries(unterminated), (std::vector<ProcessEntry>{{7, 3, u"C:\\a.exe"}}));
  EXPECT_TRUE(sandbox::ReadProcessEntries({}).empty());
  // The record and the closing one take 152 + 140 bytes; cut to 100, not even the first one's
  // fixed 140 bytes are there.
  auto privacy = *sandbox::BuildPrivacyRecords({{1, 0, u"ID_System", u"System"}});
  privacy.resize(100);
  EXPECT_TRUE(sandbox::ReadPrivacyRecords(privacy).empty());
  for (const size_t size : {size_t{0}, size_t{1}, size_t{3}}) {
    const std::vector<BYTE> tiny(size, 0x41);
    EXPECT_TRUE(sandbox::ReadVirtEntries(tiny).empty()) << size;
    EXPECT_TRUE(sandbox::ReadTextList(tiny).empty()) << size;
  }
}

TEST(SandboxBuffersTest, AProcessEntryTakesItsTwelveByteHeadWithTheParentAndItsText) {
  const auto buffer = sandbox::BuildProcessEntries({{1234, 0, u"C:\\x\\a.exe"}, {99, 1234, u"b.exe"}});
  // Ten characters and a zero take 22 bytes, so the second head starts at 12 + 22 = 34. The
  // closing entry is a head with an empty text.
  EXPECT_EQ(buffer.size(), (12 + 2 * 11) + (12 + 2 * 6) + (12 + 2));
  EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 34, buffer.begin() + 46), Bytes({Word(99), Word(1234), Word(0)}));
  EXPECT_EQ(sandbox::ReadProcessEntries(buffer),
            (std::vector<ProcessEntry>{{1234, 0, u"C:\\x\\a.exe"}, {99, 1234, u"b.exe"}}));
}

TEST(SandboxBuffersTest, APrivacyRecordTakesItsFixedFieldsAndItsTextBeyondThem) {
  const auto buffer = *sandbox::BuildPrivacyRecords({{2, 0x300, u"ID_IECookies", u"Cookies"}, {1, 0x100, u"", u"x"}});
  // The fixed 140 bytes already have room for the text's closing zero, so a text adds just two
  // bytes a character.
  ASSERT_EQ(buffer.size(), (140 + 2 * 7) + (140 + 2) + 140);
  EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 8), Bytes({Word(2), Word(0x300)}));
  // The id starts at 8 and its field is 64 units, or 128 bytes, which puts the text at 136.
  EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 8, buffer.begin() + 8 + 26), Text(u"ID_IECookies"));
  EXPECT_EQ(std::vector<BYTE>(buffer.begin() + 136, buffer.begin() + 136 + 16), Text(u"Cookies"));
  EXPECT_EQ(sandbox::ReadPrivacyRecords(buffer),
            (std::vector<PrivacyRecord>{{2, 0x300, u"ID_IECookies", u"Cookies"}, {1, 0x100, u"", u"x"}}));
}

TEST(SandboxBuffersTest, AnIdLongerThanItsFieldIsRefusedAndOneThatFillsItIsKept) {
  // The field must also hold the closing zero, so 63 characters are the longest id.
  EXPECT_FALSE(sandbox::BuildPrivacyRecords({{1, 0, std::u16string(64, u'a'), u"t"}}));
  const auto buffer = sandbox::BuildPrivacyRecords({{1, 0, std::u16string(63, u'a'), u"t"}});
  ASSERT_TRUE(buffer);
  EXPECT_EQ(sandbox::ReadPrivacyRecords(*buffer).at(0).id, std::u16string(63, u'a'));
}

TEST(SandboxBuffersTest, WritersLeaveOutEmptyTextsThatWouldCloseTheListEarly) {
  EXPECT_EQ(sandbox::ReadTextList(sandbox::BuildTextList({u"a", u"", u"b"})),
            (std::vector<std::u16string>{u"a", u"b"}));
  // A list without entries is still written with its closing entry, so a reader finds its end.
  EXPECT_EQ(sandbox::BuildTextList({}), Text(u""));
  EXPECT_EQ(sandbox::BuildVirtEntries({}), Bytes({Word(0), Text(u"")}));
  EXPECT_EQ(*sandbox::BuildPrivacyRecords({}), std::vector<BYTE>(140, 0));
}

}  // namespace
