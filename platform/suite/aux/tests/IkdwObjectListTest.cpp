/*
 * Checks the object list through its public calls: files go out through Save or as raw bytes from
 * WriteIndex, and come back through the reading constructor. Other tests work in memory on
 * walking, deleting and the value calls of IkdwObject. The fixture gives each test its own prefix
 * and chest folder, in which kIndex and the host path used by WriteIndex must name the same file.
 */
#include "suite/aux/IkdwObjectList.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "fs/WholeFiles.h"
#include "fs/WriteBudget.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "suite/aux/ObjectListErrors.h"

namespace {

constexpr const char16_t* kIndex = u"C:\\chest\\index.xml";

class IkdwObjectListTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so prefix_ already exists when the drive folder is
  // asked for.
  IkdwObjectListTest() { std::filesystem::create_directories(machine::DriveFolder('c') / "chest"); }

  // Goes round the list's writer to produce files it would not write; binary mode keeps the bytes
  // exactly as given.
  static void WriteIndex(const std::string& bytes) {
    std::ofstream(machine::DriveFolder('c') / "chest" / "index.xml", std::ios::binary) << bytes;
  }

  // The fallback text lets a missing value be told from an empty one. Values must stay under 300
  // units, or the comparison sees a cut text.
  static std::u16string Value(const IkdwObject& object, const char16_t* name) {
    std::array<char16_t, 300> buffer{};
    object.GetValue(name, buffer.data(), static_cast<DWORD>(buffer.size()), u"<none>");
    return buffer.data();
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(IkdwObjectListTest, ValuesReadBackAsWrittenInTheOrderSet) {
  // The texts cover the five escaped characters, line ends that XML readers would change,
  // characters outside the BMP, an empty value, and spaces at the edges that must not be trimmed.
  const std::vector<std::pair<std::u16string, std::u16string>> values = {
      {u"OrigFileName", u"a<b>&\"c\"'d'.exe"},
      {u"Comment", u"tab\there\r\nCR LF and a lone\rCR and LF\n"},
      {u"Virus", u"\U0001F600 beyond the BMP, \u00e9 and \u4e2d"},
      {u"Empty", u""},
      {u"An extra name with <&>\t\"quotes\"", u"kept"},
      {u"  spaces  ", u"  around  "},
  };
  IkdwObjectList list(u"ChestEntry", true);
  ASSERT_EQ(list.SetValue(u"NewId", u"0000002C"), ERROR_SUCCESS);
  IkdwObject entry(true);
  for (const auto& [name, value] : values) {
    ASSERT_EQ(entry.SetValue(name.c_str(), value.c_str()), ERROR_SUCCESS) << std::string(name.begin(), name.end());
  }
  list.InsertObject(entry);
  ASSERT_EQ(list.Save(kIndex, 0), ERROR_SUCCESS);

  IkdwObjectList read(u"ChestEntry", kIndex);
  EXPECT_EQ(Value(read, u"NewId"), u"0000002C");
  kdwPosition position = nullptr;
  std::unique_ptr<IkdwObject> first(read.EnumObjects(position));
  ASSERT_NE(first, nullptr);
  // Compares names, values and their order in one go.
  EXPECT_EQ(first->AllValues(), entry.AllValues());
  // The same position is used again, so null here shows that exactly one entry was read.
  std::unique_ptr<IkdwObject> none(read.EnumObjects(position));
  EXPECT_EQ(none, nullptr);
}

TEST_F(IkdwObjectListTest, AControlCharacterOrALoneSurrogateIsRefused) {
  // Boundary cases: 0x1F is the last control before the space, and 0xD800 and 0xDC00 are the first
  // high and the first low surrogate.
  const std::u16string refused[] = {std::u16string(1, u'\x01'), std::u16string(1, u'\x1f'),
                                    std::u16string(1, u'\xd800'), std::u16string(1, u'\xdc00'), u"\uffff"};
  for (const std::u16string& text : refused) {
    IkdwObject entry(true);
    EXPECT_EQ(entry.SetValue(u"Comment", text.c_str()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(entry.SetValue(text.c_str(), u"value"), ERROR_INVALID_PARAMETER);
    // A refused call must not leave a half-made value behind, whether the name or the text was at
    // fault.
    EXPECT_TRUE(entry.AllValues().empty());
  }
}

TEST_F(IkdwObjectListTest, BrokenFilesThrowTheLibrarysExceptions) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ObjectList element=\"ChestEntry\">";
  // Each text breaks one rule, among them a missing end tag, a misspelt closing tag, an unclosed
  // entry, an unknown entity, references to forbidden characters, bytes that are not UTF-8, and
  // text after the list. The last has a different declaration, so it is refused before its DTD is
  // looked at.
  const std::string broken[] = {
      "",
      "not xml at all",
      head,
      head + "<Value name=\"NewId\">1</Value>",
      head + "<Value name=\"NewId\">1</Valu></ObjectList>",
      head + "<ChestEntry><Value name=\"A\">x</Value></ObjectList>",
      head + "<Value name=\"A\">&bogus;</Value></ObjectList>",
      head + "<Value name=\"A\">&#1;</Value></ObjectList>",
      head + "<Value name=\"A\">&#xD800;</Value></ObjectList>",
      head + "<Value name=\"A\">\xff\xfe</Value></ObjectList>",
      head + "<Value name=\"A\">x</Value></ObjectList>trailing",
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ObjectList/>",
  };
  for (const std::string& bytes : broken) {
    WriteIndex(bytes);
    EXPECT_THROW(IkdwObjectList(u"ChestEntry", kIndex), XMLException) << bytes;
  }
  std::filesystem::remove(machine::DriveFolder('c') / "chest" / "index.xml");
  EXPECT_THROW(IkdwObjectList(u"ChestEntry", kIndex), XMLException);
  // This file is well formed but belongs to another kind of list, which is why a different
  // exception is expected.
  WriteIndex("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ObjectList element=\"Other\"></ObjectList>");
  EXPECT_THROW(IkdwObjectList(u"ChestEntry", kIndex), IDOM_DOMException);
}

TEST_F(IkdwObjectListTest, AFailedSaveLeavesTheOldFileByteForByte) {
  IkdwObjectList list(u"ChestEntry", true);
  list.SetValue(u"Size", u"8");
  ASSERT_EQ(list.Save(kIndex, 0), ERROR_SUCCESS);
  const auto before = fs::ReadWholeFile(std::u16string(kIndex));
  // The longer value makes the new text differ from the old, so a partial or completed write would
  // show in the comparison.
  list.SetValue(u"Size", u"123456789");
  {
    // Ten bytes do not even cover the XML declaration, so the save has to fail part way. The block
    // ends the budget before the file is read back.
    fs::WriteBudget budget(10);
    EXPECT_EQ(list.Save(kIndex, 0), ERROR_DISK_FULL);
  }
  EXPECT_EQ(fs::ReadWholeFile(std::u16string(kIndex)), before);
}

TEST_F(IkdwObjectListTest, DeletingTheEntryAWalkLeftKeepsTheWalkGoing) {
  IkdwObjectList list(u"ChestEntry", true);
  for (const char16_t* id : {u"1", u"2", u"3"}) {
    IkdwObject entry(true);
    entry.SetValue(u"ChestId", id);
    list.InsertObject(entry);
  }
  kdwPosition position = nullptr;
  std::unique_ptr<IkdwObject> first(list.EnumObjects(position));
  const kdwPosition firstPosition = position;
  std::unique_ptr<IkdwObject> second(list.EnumObjects(position));
  // The walk stands on the second entry at this point, so removing the first must not disturb the
  // step to the third.
  list.DeleteObject(firstPosition);
  std::unique_ptr<IkdwObject> third(list.EnumObjects(position));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Value(*third, u"ChestId"), u"3");

  std::vector<std::u16string> left;
  kdwPosition walk = nullptr;
  // Each call hands over a new copy, which the pointer frees when it is reset; the null at the end
  // stops the loop.
  for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(walk)); entry; entry.reset(list.EnumObjects(walk))) {
    left.push_back(Value(*entry, u"ChestId"));
  }
  EXPECT_EQ(left, (std::vector<std::u16string>{u"2", u"3"}));
}

TEST_F(IkdwObjectListTest, ValuesAreReplacedInPlaceCutToTheBufferAndEnumeratedByName) {
  IkdwObject entry(true);
  entry.SetValue(u"A", u"first");
  entry.SetValue(u"B", u"second");
  entry.SetValue(u"A", u"again");
  // Four units hold three characters and the terminator, so "again" comes back as "aga" and the
  // call still answers true.
  std::array<char16_t, 4> small{};
  EXPECT_TRUE(entry.GetValue(u"A", small.data(), 4, u""));
  EXPECT_EQ(std::u16string(small.data()), u"aga");
  EXPECT_FALSE(entry.GetValue(u"C", small.data(), 4, u"no"));
  EXPECT_EQ(std::u16string(small.data()), u"no");
  entry.DeleteValue(u"B");

  std::vector<std::u16string> names;
  kdwPosition position = nullptr;
  std::array<char16_t, 16> name{};
  kdwElementType kind = kdwElementValue;
  while (entry.EnumElements(position, name.data(), 16, kind)) {
    names.push_back(name.data());
  }
  EXPECT_EQ(names, std::vector<std::u16string>{u"A"});
}

}  // namespace
