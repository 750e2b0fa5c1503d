/*
 * Exercises the registry API end to end against hive files in a temporary prefix. The fixture's
 * helpers open and create keys, record the handles for closing at the end, and read and write
 * texts as NUL-terminated UTF-16. Some tests go round the API and read or replace hkcu.reg
 * directly, which shows what is stored and that open handles follow the file. Others cover sizes,
 * enumeration order, the two registry views and the error codes.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the handles are closed while prefix_ still exists.
  ~RegistryTest() override {
    for (HKEY key : opened_) {
      RegCloseKey(key);
    }
  }

  HKEY Create(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr), 0);
    opened_.push_back(key);
    return key;
  }

  // Leaves the status to the caller, since several tests expect the open to fail; only handles
  // really opened are recorded.
  LONG Open(HKEY root, const char16_t* path, REGSAM access, HKEY& key) {
    const LONG status = RegOpenKeyExW(root, path, 0, access, &key);
    if (status == 0) {
      opened_.push_back(key);
    }
    return status;
  }

  static void SetText(HKEY key, const char16_t* name, std::u16string text) {
    // The size is in bytes and takes in the NUL: 12 letters make (12 + 1) * 2 = 26.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              0);
  }

  static std::u16string GetText(HKEY key, const char16_t* name) {
    char16_t buffer[256] = {};
    // In bytes, 512 for the 256 units. Longer data fails the query and reads as <missing>.
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != 0) {
      return u"<missing>";
    }
    return buffer;
  }

  static std::string HiveText(const char* file) {
    std::ifstream in(machine::RegistryFolder() / file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  machine::TemporaryPrefix prefix_;
  std::vector<HKEY> opened_;
};

TEST_F(RegistryTest, ValuesAreKeptInTheHiveTextAndReadBackAfterTheFileChanges) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\ZEMRO Software\\Zemro");
  SetText(key, u"ProgramFolder", u"C:\\Program Files\\ZEMRO Software\\Zemro");
  EXPECT_NE(HiveText("hkcu.reg")
                .find("[Software\\ZEMRO Software\\Zemro]\n"
                      "\"ProgramFolder\"=\"C:\\\\Program Files\\\\ZEMRO Software\\\\Zemro\"\n"),
            std::string::npos);

  // The temporary stream is closed at the end of this statement, so the whole text is in the file
  // before the next query.
  std::ofstream(machine::RegistryFolder() / "hkcu.reg")
      << "[Software\\ZEMRO Software\\Zemro]\n\"ProgramFolder\"=\"D:\\\\Elsewhere\"\n";
  // The handle opened before still works because it stands for a path, and the value's name
  // matches in another case.
  EXPECT_EQ(GetText(key, u"programfolder"), u"D:\\Elsewhere");
}

TEST_F(RegistryTest, QueryAnswersTheNeededSizeWhenTheBufferIsShort) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Sizes");
  SetText(key, u"Text", u"twelve chars");
  DWORD size = 0;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 26u);
  EXPECT_EQ(type, REG_SZ);

  BYTE small[10] = {};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, small, &size), static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 26u);
  EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, nullptr, nullptr, &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, EnumerationsEndWithNoMoreItems) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  Create(key, u"beta");
  Create(key, u"Alpha");
  SetText(key, u"second", u"2");
  SetText(key, u"first", u"1");

  std::vector<std::u16string> subkeys;
  char16_t name[32];
  for (DWORD index = 0;; ++index) {
    DWORD length = 32;
    const LONG status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) {
      EXPECT_EQ(status, static_cast<LONG>(ERROR_NO_MORE_ITEMS));
      break;
    }
    subkeys.emplace_back(name, length);
  }
  // Subkeys come sorted, though beta was made first.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Alpha", u"beta"}));

  std::vector<std::u16string> values;
  for (DWORD index = 0;; ++index) {
    DWORD length = 32;
    const LONG status = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != 0) {
      EXPECT_EQ(status, static_cast<LONG>(ERROR_NO_MORE_ITEMS));
      break;
    }
    values.emplace_back(name, length);
  }
  // Values keep the order in which they were set, unlike the subkeys.
  EXPECT_EQ(values, (std::vector<std::u16string>{u"second", u"first"}));

  // Alpha has 5 units and its NUL needs a sixth.
  DWORD tooShort = 5;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &tooShort, nullptr, nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_MORE_DATA));
}

TEST_F(RegistryTest, TheTwoViewsAreSeparateAndTheDefaultIsThirtyTwoBits) {
  SetText(Create(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", KEY_ALL_ACCESS | KEY_WOW64_32KEY),
          u"ProgramFolder", u"thirty-two");
  SetText(Create(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", KEY_ALL_ACCESS | KEY_WOW64_64KEY),
          u"ProgramFolder", u"sixty-four");

  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", KEY_READ | KEY_WOW64_32KEY, key), 0);
  EXPECT_EQ(GetText(key, u"ProgramFolder"), u"thirty-two");
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", KEY_READ, key), 0);
  EXPECT_EQ(GetText(key, u"ProgramFolder"), u"thirty-two");
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", KEY_READ | KEY_WOW64_64KEY, key), 0);
  EXPECT_EQ(GetText(key, u"ProgramFolder"), u"sixty-four");
  // The node is named outright in the 64-bit view and leads to the value written through the
  // 32-bit one.
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Wow6432Node\\ZEMRO Software\\Zemro", KEY_READ | KEY_WOW64_64KEY, key),
            0);
  EXPECT_EQ(GetText(key, u"ProgramFolder"), u"thirty-two");
}

TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
  // The view applies to the root's own path, so this lands in Software\Wow6432Node\Classes.
  SetText(Create(HKEY_CLASSES_ROOT, u"ZemroPersistentStorage", KEY_ALL_ACCESS | KEY_WOW64_32KEY), u"GUID", u"g32");
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Wow6432Node\\Classes\\ZemroPersistentStorage",
                 KEY_READ | KEY_WOW64_64KEY, key),
            0);
  EXPECT_EQ(GetText(key, u"GUID"), u"g32");
  // Software\Classes has no such key, as it was made only in the 32-bit view.
  EXPECT_EQ(Open(HKEY_CLASSES_ROOT, u"ZemroPersistentStorage", KEY_READ | KEY_WOW64_64KEY, key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, KeysFailAsAtHome) {
  HKEY key = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Absent", KEY_READ, key), static_cast<LONG>(ERROR_FILE_NOT_FOUND));

  // Creating is allowed here; the KEY_READ asked for limits what the new handle may do, and
  // KEY_SET_VALUE is not in it.
  HKEY readOnly = Create(HKEY_CURRENT_USER, u"Software\\Guarded", KEY_READ);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(readOnly, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            static_cast<LONG>(ERROR_ACCESS_DENIED));

  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Parent");
  Create(parent, u"Child");
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Parent"), static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), 0);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Parent"), 0);
  // The handle is still in the table, but its path is no longer in the hive, which gives
  // ERROR_KEY_DELETED rather than ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegSetValueExW(parent, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            static_cast<LONG>(ERROR_KEY_DELETED));
  // Handles start at 0x1000, so 0x77 was not issued.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x77))), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryTest, DeletedValuesAreGone) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Values");
  SetText(key, u"A", u"1");
  EXPECT_EQ(RegDeleteValueW(key, u"a"), 0);
  EXPECT_EQ(GetText(key, u"A"), u"<missing>");
  EXPECT_EQ(RegDeleteValueW(key, u"A"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, ACorruptHiveIsReportedAndLeftAlone) {
  // The section's bracket is not closed, which makes the whole hive unreadable, not just this key.
  const std::string corrupt = "[Software\\Broken\n";
  std::ofstream(machine::RegistryFolder() / "hkcu.reg") << corrupt;
  HKEY key = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software", KEY_READ, key), static_cast<LONG>(ERROR_REGISTRY_CORRUPT));
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_REGISTRY_CORRUPT));
  // RegCreateKeyExW gives up on the failed read, before it changes anything, so the file keeps its
  // text.
  EXPECT_EQ(HiveText("hkcu.reg"), corrupt);
}

}  // namespace
