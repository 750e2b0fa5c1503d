/*
 * Fills a drop-down with the screen savers of a made-up Windows folder and compares its options
 * with the expected paths and titles. The fixture copies test modules to the host paths that stand
 * for Windows paths, then each test sets a value, which is the step that searches the folders and
 * builds the list. Where the list is compared, the bitness of Windows is fixed through
 * ScopedOsFacts beforehand, because it decides how many passes are made.
 */
#include "settings/behaviors/properties/ZmBehav_PropertySSaver.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "suite/common/DepFiles.h"
#include "win32/OsFacts.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

class ZmBehav_PropertySSaverTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_PropertySSaverTest() {
    // ScrnSave.scr, ZEMROSS.SCR and notes.txt are copies of the same module as Starfield.scr in
    // the same folder, so only their names can keep them out of the list. Bubbles.scr has no title
    // and is shown by its file name.
    Install(u"C:\\Windows\\system32\\Starfield.scr", "titled.dll");
    Install(u"C:\\Windows\\system32\\ScrnSave.scr", "titled.dll");
    Install(u"C:\\Windows\\system32\\ZEMROSS.SCR", "titled.dll");
    Install(u"C:\\Windows\\system32\\notes.txt", "titled.dll");
    Install(u"C:\\Windows\\Bubbles.scr", "untitled.dll");
  }
  // A void function is needed because ASSERT_EQ cannot be used in a constructor. copy_file throws
  // if the target exists, so a path can be installed only once.
  static void Install(const std::u16string& windowsPath, const char* module) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZM_PROPERTY_TEST_MODULES) / module, host);
  }
  // "value=title" per option, in order.
  std::vector<std::u16string> Options() const {
    std::vector<std::u16string> options;
    for (const htmlayout::dom::element& option : page_.Find(u"ssaver").find_all(u"option")) {
      // The attribute is null when missing. "(none)" makes such an option stand out in a failed
      // comparison.
      const char16_t* value = option.get_attribute("value");
      options.push_back(std::u16string(value != nullptr ? value : u"(none)") + u"=" + option.text());
    }
    return options;
  }
  void Apply(std::u16string_view text) { ASSERT_TRUE(CallSetValue(ssaver_, page_.Find(u"ssaver"), text)); }

  PropertyPage page_{"ssaver.htm"};
  ZmBehav_PropertySSaver ssaver_;
};

TEST_F(ZmBehav_PropertySSaverTest, ThePassesAndMarksFollowTheBitnessOfWindows) {
  struct Case {
    bool is64Bit;
    std::vector<std::u16string> options;
    std::vector<BOOL> redirection;
  };
  // On 32-bit Windows Starfield.scr is listed once with its plain path. On 64-bit Windows it is
  // listed twice, with ?3 and the title mark *32 for the 32-bit pass and with ?6 for the native
  // one, whereas Bubbles.scr stays single and unmarked. The redirection list holds three pairs of
  // off and on, FALSE and then TRUE.
  const Case cases[] = {
      {false, {u"C:\\Windows\\system32\\Starfield.scr=Starfield <&> Co", u"C:\\Windows\\Bubbles.scr=Bubbles"}, {}},
      {true,
       {u"C:\\Windows\\system32\\Starfield.scr?3=Starfield <&> Co *32",
        u"C:\\Windows\\system32\\Starfield.scr?6=Starfield <&> Co", u"C:\\Windows\\Bubbles.scr=Bubbles"},
       {FALSE, TRUE, FALSE, TRUE, FALSE, TRUE}},
  };
  for (const Case& c : cases) {
    win32::OsFacts facts;
    facts.is64BitWindows = c.is64Bit;
    const win32::ScopedOsFacts scoped(facts);
    // Calls recorded before this row would otherwise be counted with its own.
    dep_testing::ClearWow64RedirectionCalls();
    Apply(u"C:\\Windows\\Bubbles.scr");
    EXPECT_EQ(Options(), c.options) << c.is64Bit;
    EXPECT_EQ(dep_testing::Wow64RedirectionCalls(), c.redirection)
        << "off around the search, the load and the short path of the native pass only";
    EXPECT_EQ(CallGetValue(ssaver_, page_.Find(u"ssaver")), u"C:\\Windows\\Bubbles.scr");
  }
}

TEST_F(ZmBehav_PropertySSaverTest, TitlesAreEscapedInTheMarkup) {
  win32::OsFacts facts;
  facts.is64BitWindows = false;
  const win32::ScopedOsFacts scoped(facts);
  Apply(u"x");
  // The markup is read raw because the option texts compared in the test above have their entities
  // already decoded.
  const std::string markup = page_.Find(u"ssaver").get_html(false);
  EXPECT_NE(markup.find("Starfield &lt;&amp;&gt; Co"), std::string::npos) << markup;
  EXPECT_EQ(markup.find("old content"), std::string::npos) << "the content is replaced";
}

TEST_F(ZmBehav_PropertySSaverTest, AStoredValueNoLongerInstalledStaysTheValue) {
  // No such file is installed. The value must come back whole, ?3 included, and not change to a
  // saver that is in the list.
  Apply(u"C:\\Windows\\system32\\Gone.scr?3");
  EXPECT_EQ(CallGetValue(ssaver_, page_.Find(u"ssaver")), u"C:\\Windows\\system32\\Gone.scr?3");
  EXPECT_EQ(CallGetValue(ssaver_, page_.Find(u"empty")), u"") << "no drop-down yet";
}

}  // namespace
