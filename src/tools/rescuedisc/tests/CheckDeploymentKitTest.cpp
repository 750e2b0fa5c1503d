// The deployment-kit check over registry contents and Windows versions of a test machine: which kit counts, in
// which registry view, what the newer kit publishes to the environment, and the toolkit kind without a kit.

#include "tools/rescuedisc/CheckDeploymentKit.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fs/Environment.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "win32/OsFacts.h"

namespace {

constexpr char16_t kNewerKit[] = u"SOFTWARE\\Microsoft\\Windows Kits";
constexpr char16_t kOlderKit[] = u"SOFTWARE\\Microsoft\\ComponentStudio";
constexpr char16_t kFirstProduct[] = u"{85F4ACB1-E7DC-C3C6-F4FD-BB936DF2695E}";
constexpr char16_t kSecondProduct[] = u"{F89D69CA-6EE1-E037-DD3B-08CDDE1BED1C}";
// Ends with its separator, as the check appends the kit's folder name directly.
constexpr char16_t kKitsRoot[] = u"C:\\Program Files (x86)\\Windows Kits\\10\\";

// One registry string to write, with the view it is written to; the default is the view in which
// the newer kit is looked for.
struct Value {
  std::u16string key;
  std::u16string name;
  std::u16string text;
  REGSAM view = KEY_WOW64_32KEY;
};

// A row that names no version or answer stands for Windows 10 with a kit found.
struct Row {
  const char* what;
  std::vector<Value> values;
  DWORD windowsMajor = 10;
  DWORD answer = 0;
};

// Names the row in the test's output.
void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

std::u16string Under(const char16_t* root, const char16_t* key) { return std::u16string(root) + u"\\" + key; }

// Without the second product the kit is incomplete, yet its root can be read, which separates
// publishing the folders from accepting the kit.
std::vector<Value> NewerKit(REGSAM view, bool bothProducts) {
  std::vector<Value> values = {{Under(kNewerKit, u"Installed Roots"), u"KitsRoot", kKitsRoot, view},
                               {Under(kNewerKit, u"Installed Products"), kFirstProduct, u"", view}};
  if (bothProducts) {
    values.push_back({Under(kNewerKit, u"Installed Products"), kSecondProduct, u"", view});
  }
  return values;
}

// The default is the view the older kit is searched in; a row passes the other one to show that it
// is not searched.
Value Servicing(const char16_t* version, const char16_t* path, REGSAM view = KEY_WOW64_64KEY) {
  return {Under(kOlderKit, version), u"ServicingPath", path, view};
}

class CheckDeploymentKitTest : public ::testing::TestWithParam<Row> {
 protected:
  CheckDeploymentKitTest() {
    // The variables belong to the process, so what one test published would otherwise still be
    // there in the next.
    SetEnvironmentVariableW(u"WinPERoot", nullptr);
    SetEnvironmentVariableW(u"OSCDImgRoot", nullptr);
  }

  // ASSERT needs a function that returns void, and its failure leaves only this function; the test
  // itself goes on.
  static void Write(const Value& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | value.view,
                              nullptr, &key, nullptr),
              0);
    // The size is in bytes and includes the terminator, as the registry expects for a string.
    EXPECT_EQ(RegSetValueExW(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                             static_cast<DWORD>((value.text.size() + 1) * sizeof(char16_t))),
              0);
    RegCloseKey(key);
  }
  static std::u16string Environment(const char16_t* name) {
    std::array<WCHAR, 1024> text{};
    // The call returns 0 for a missing variable and for an empty one, so both read as "<unset>".
    return GetEnvironmentVariableW(name, text.data(), text.size()) > 0 ? std::u16string(text.data()) : u"<unset>";
  }

  machine::TemporaryPrefix prefix_;
};

TEST_P(CheckDeploymentKitTest, AnswersByTheKitsTheRegistryHoldsAndTheWindowsVersion) {
  const Row& row = GetParam();
  win32::OsFacts facts;
  facts.majorVersion = row.windowsMajor;
  // Has to be a named object that outlives the check below; a temporary would end its scope before
  // the version is asked for.
  const win32::ScopedOsFacts scoped(facts);
  for (const Value& value : row.values) {
    Write(value);
  }
  EXPECT_EQ(CheckDeploymentKit(), row.answer) << row.what;
}

// The refused rows each break one rule, and their answer then comes from the Windows version: 5
// for major 10 or 6, 1 for major 5. "6.1.x" fails at its third part, and "6.1.1.1.1" has a number
// too many. In the row with two subkeys, 6.2 is refused but must not end the search, so 6.1 still
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Kits, CheckDeploymentKitTest,
    ::testing::Values(
        Row{"the newer kit with both products", NewerKit(KEY_WOW64_32KEY, true), 10, 0},
        Row{"the newer kit with one product", NewerKit(KEY_WOW64_32KEY, false), 10, 5},
        Row{"the newer kit in the other view", NewerKit(KEY_WOW64_64KEY, true), 10, 5},
        Row{"servicing tools of 6.1", {Servicing(u"6.1.7600.16385", u"D:\\Kit\\Tools\\Servicing\\bin")}, 10, 0},
        Row{"servicing tools of 6.0", {Servicing(u"6.0", u"D:\\Kit\\Tools\\Servicing\\")}, 10, 0},
        Row{"servicing tools of 6.2", {Servicing(u"6.2.9200.0", u"D:\\Kit\\Tools\\Servicing\\bin")}, 10, 5},
        Row{"servicing tools of 7.0", {Servicing(u"7.0", u"D:\\Kit\\Tools\\Servicing\\bin")}, 10, 5},
        Row{"a name that is no version", {Servicing(u"6.1.x", u"D:\\Kit\\Tools\\Servicing\\bin")}, 10, 5},
        Row{"five numbers", {Servicing(u"6.1.1.1.1", u"D:\\Kit\\Tools\\Servicing\\bin")}, 10, 5},
        Row{"another letter case", {Servicing(u"6.1", u"D:\\Kit\\tools\\servicing\\bin")}, 10, 5},
        Row{"no final separator", {Servicing(u"6.1", u"D:\\Kit\\Tools\\Servicing")}, 10, 5},
        Row{"servicing tools in the 32-bit view",
            {Servicing(u"6.1", u"D:\\Kit\\Tools\\Servicing\\", KEY_WOW64_32KEY)},
            10,
            5},
        Row{"a later subkey counts",
            {Servicing(u"6.2", u"D:\\A\\Tools\\Servicing\\"), Servicing(u"6.1", u"D:\\B\\Tools\\Servicing\\")},
            10,
            0},
        Row{"no kit on Windows 7", {}, 6, 5}, Row{"no kit on Windows XP", {}, 5, 1},
        Row{"only a skipped kit on Windows XP", {Servicing(u"6.1", u"D:\\Kit\\Tools\\Servicing")}, 5, 1}));

// Shares the parameterised fixture but is a plain TEST_F, so it has no parameter and must not call
// GetParam.
TEST_F(CheckDeploymentKitTest, TheNewerKitsRootIsPublishedBeforeItsProductsAreTested) {
  for (const Value& value : NewerKit(KEY_WOW64_32KEY, false)) {
    Write(value);
  }
  // The second product is missing and there is no older kit, so the answer is 5, although the
  // variables checked next are already set.
  EXPECT_EQ(CheckDeploymentKit(), 5u);
  const std::u16string kit = std::u16string(kKitsRoot) + u"Assessment and Deployment Kit";
  EXPECT_EQ(Environment(u"WinPERoot"), kit + u"\\Windows Preinstallation Environment");
  EXPECT_EQ(Environment(u"OSCDImgRoot"), kit + u"\\Deployment Tools\\x86\\Oscdimg");
  // Adding the one missing value is enough to turn the answer to 0, which shows that nothing else
  // was lacking.
  Write({Under(kNewerKit, u"Installed Products"), kSecondProduct, u"", KEY_WOW64_32KEY});
  EXPECT_EQ(CheckDeploymentKit(), 0u);
}

TEST_F(CheckDeploymentKitTest, ARootTooLongForItsRoomCountsAsNone) {
  // With its terminator the text takes 262 characters or 524 bytes, more than the 520 the reader
  // offers, so the query fails. Both products are written so that the root is the only reason for
  // the refusal.
  Write({Under(kNewerKit, u"Installed Roots"), u"KitsRoot", std::u16string(261, u'k'), KEY_WOW64_32KEY});
  Write({Under(kNewerKit, u"Installed Products"), kFirstProduct, u"", KEY_WOW64_32KEY});
  Write({Under(kNewerKit, u"Installed Products"), kSecondProduct, u"", KEY_WOW64_32KEY});
  EXPECT_EQ(CheckDeploymentKit(), 5u);
  // Shows that the search stopped at the root: an overlong text is not cut short and published.
  EXPECT_EQ(Environment(u"WinPERoot"), u"<unset>");
}

}  // namespace
