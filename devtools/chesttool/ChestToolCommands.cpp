/*
 * Wraps the work of a command in a lambda that chestRunOperation runs, and answers the code it
 * gives back. Listing and deleting walk the store's list by position, while adding and extracting
 * hand the file work to the store's own functions. Seeding opens no operation itself: it writes
 * each content to one temporary file and goes through AddEntry, so every entry gets an operation
 * of its own.
 */
#include "ChestToolCommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestNumbers.h"
#include "chest/store/ChestOperation.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/WholeFiles.h"
#include "outsidejson/OutsideJson.h"

namespace chesttool {
namespace {

// All seeded entries share this path, so each content replaces the one before it.
constexpr const char16_t* kSeedFile = u"C:\\Users\\user\\AppData\\Local\\Temp\\chest-seed.tmp";

void Print(const std::u16string& line) { std::printf("%s\n", crt::Utf16ToUtf8(line).c_str()); }

// The buffer holds 32768 units including the end mark. Returning c_str() builds a new string up to
// the first null, which drops the unused rest of the buffer.
std::u16string ValueOf(const IkdwObject& entry, const std::u16string& name) {
  std::u16string value(32768, u'\0');
  entry.GetValue(name.c_str(), value.data(), static_cast<DWORD>(value.size()), u"");
  return value.c_str();
}

// A ChestId that does not parse and one that is zero both count as no number, so DeleteEntries
// never matches such an entry.
std::optional<DWORD> NumberOf(const IkdwObject& entry) {
  const std::optional<DWORD> number = chestParseHex(ValueOf(entry, u"ChestId"));
  return number && *number != 0 ? number : std::nullopt;
}

DWORD AddInOperation(const std::u16string& file, const Values& values, DWORD& number) {
  // The pairs only point into the strings of values, so values must stay unchanged until the
  // operation has returned.
  std::vector<ChestValuePair> pairs;
  for (const auto& [name, value] : values) {
    pairs.push_back({name.c_str(), value.c_str()});
  }
  return chestRunOperation({"chesttool add", ChestCodes::Passed, true, true}, [&] {
    number = chestAddFileEntry(file.c_str(), pairs.data(), static_cast<DWORD>(pairs.size()));
  });
}

bool ReadSeedEntry(const Json::Value& item, std::string& content, Values& values) {
  // isObject comes first because looking up a key is only valid on an object. A missing key reads
  // as null and fails the type check like a wrong type.
  if (!item.isObject() || !item["content"].isString() || !item["values"].isArray()) {
    return false;
  }
  content = item["content"].asString();
  for (const Json::Value& pair : item["values"]) {
    if (!pair.isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
      return false;
    }
    values.emplace_back(crt::Utf8ToUtf16(pair[0].asString()), crt::Utf8ToUtf16(pair[1].asString()));
  }
  return true;
}

}  // namespace

DWORD ListEntries() {
  return chestRunOperation({"chesttool list"}, [] {
    kdwPosition position = nullptr;
    IkdwObjectList& list = *chestStore().list;
    for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(position)); entry;
         entry.reset(list.EnumObjects(position))) {
      Print(ValueOf(*entry, u"ChestId"));
      for (const auto& [name, value] : entry->AllValues()) {
        if (name != u"ChestId") {
          Print(u"\t" + name + u"=" + value);
        }
      }
    }
  });
}

DWORD AddEntry(const std::u16string& file, const Values& values) {
  DWORD number = 0;
  const DWORD result = AddInOperation(file, values, number);
  if (result == ERROR_SUCCESS) {
    // Eight hexadecimal digits, so entry 26 prints as 0000001A.
    Print(crt::FormatW(u"%08X", number));
  }
  return result;
}

DWORD ExtractEntry(DWORD number, const std::u16string& target) {
  return chestRunOperation({"chesttool extract", ChestCodes::Passed, false, false},
                           [&] { chestExtractDataFile(number, target.c_str()); });
}

DWORD DeleteEntries(const std::vector<DWORD>& numbers) {
  return chestRunOperation({"chesttool delete", ChestCodes::Passed, true, true}, [&] {
    IkdwObjectList& list = *chestStore().list;
    kdwPosition position = nullptr;
    for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(position)); entry;) {
      const kdwPosition current = position;
      const std::optional<DWORD> number = NumberOf(*entry);
      // Moves on to the next entry before deleting the current one, so the walk never continues
      // from a deleted position.
      entry.reset(list.EnumObjects(position));
      if (number && std::find(numbers.begin(), numbers.end(), *number) != numbers.end()) {
        list.DeleteObject(current);
        chestDeleteDataFile(*number);
      }
    }
    // The index is saved once, after the whole walk. Numbers that match no entry are passed over
    // without an error.
    chestSaveIndex();
  });
}

// Stops at the first item that fails; entries added before it stay in the store. An empty list
// succeeds and adds nothing.
DWORD SeedEntries(const std::string& json) {
  const std::optional<Json::Value> list = outsidejson::ParseOutsideJson(json);
  if (!list || !list->isArray()) {
    return ERROR_INVALID_DATA;
  }
  for (const Json::Value& item : *list) {
    std::string content;
    Values values;
    if (!ReadSeedEntry(item, content, values)) {
      return ERROR_INVALID_DATA;
    }
    if (!fs::ReplaceWholeFile(kSeedFile, content)) {
      return ERROR_WRITE_FAULT;
    }
    if (const DWORD result = AddEntry(kSeedFile, values); result != ERROR_SUCCESS) {
      return result;
    }
  }
  DeleteFileW(kSeedFile);
  return ERROR_SUCCESS;
}

}  // namespace chesttool
