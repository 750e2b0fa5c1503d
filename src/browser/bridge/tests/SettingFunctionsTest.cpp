// A page's reads and writes of engine settings.

#include "browser/bridge/SettingFunctions.h"

#include <string>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

// Checks GetProperty and SetProperty from the page's call down to the engine. Settings are
// prepared and read back directly on the engine's core, past the bridge, so the result does not
// depend on the functions under test. Where a call must be turned away, an empty journal shows
// that the engine was not even asked; the journal is therefore cleared after any preparation.
constexpr char16_t kDomain[] = u"zemrocfg://zemro5/Common/IpmDomain";
constexpr char16_t kRemoteControlPassword[] = u"zemrocfg://zemro5/Common/ZRCPassword";

class SettingFunctionsTest : public BridgeTest {
 protected:
  std::u16string Setting(const char16_t* url) const {
    // Zeroed first, so a read that writes nothing gives an empty text. The size passed on is in
    // characters, not bytes.
    char16_t buffer[200] = {};
    engine_.Core().GetPropertyString(url, buffer, 200);
    return buffer;
  }
};

TEST_F(SettingFunctionsTest, APageReadsAndWritesAPlainSetting) {
  ASSERT_EQ(engine_.Core().SetPropertyString(kDomain, u"ipm.example"), 0u);
  const CefRefPtr<CefListValue> read = Call(u"GetProperty", {kDomain});
  ASSERT_EQ(read->GetSize(), 1u);
  EXPECT_EQ(read->GetString(0).ToString16(), u"ipm.example");
  EXPECT_EQ(Call(u"SetProperty", {kDomain, u"other.example"})->GetSize(), 0u) << "no result";
  EXPECT_EQ(Setting(kDomain), u"other.example");
  EXPECT_EQ(Call(u"GetProperty", {u"zemrocfg://zemro5/Common/NeverWritten"})->GetString(0).ToString16(), u"")
      << "a setting that cannot be read is an empty text";
}

TEST_F(SettingFunctionsTest, TooFewArgumentsReadAndWriteNothing) {
  engine_.ClearJournal();
  EXPECT_EQ(Call(u"GetProperty", {})->GetSize(), 0u);
  // One argument is enough to read but not to write, as the value is missing.
  Call(u"SetProperty", {kDomain});
  EXPECT_EQ(Journal(), "");
}

TEST_F(SettingFunctionsTest, AUrlWhoseNamesAreNotPlainIsRefused) {
  engine_.ClearJournal();
  EXPECT_EQ(Call(u"GetProperty", {u"zemrocfg://zemro5/Common/Ipm\rDomain"})->GetSize(), 0u);
  // The line break sits in the section here and at the end of the key in the next call; each part
  // of the URL has to be plain.
  Call(u"SetProperty", {u"zemrocfg://zemro5/Common\r\n[Other]/Key", u"1"});
  Call(u"SetProperty", {u"zemrocfg://zemro5/Common/Key\n", u"1"});
  EXPECT_EQ(Journal(), "") << "the engine is not asked";
}

TEST_F(SettingFunctionsTest, AValueOfMoreThanOneLineIsNotWritten) {
  ASSERT_EQ(engine_.Core().SetPropertyString(kDomain, u"ipm.example"), 0u);
  Call(u"SetProperty", {kDomain, u"x\r\nInjected=1"});
  EXPECT_EQ(Setting(kDomain), u"ipm.example");
}

TEST_F(SettingFunctionsTest, ASecretReadsEmptyAndIsNeverWritten) {
  // A real value is stored first, so the empty text read below cannot come from a setting that was
  // never written.
  ASSERT_EQ(engine_.Core().SetPropertyString(kRemoteControlPassword, u"hunter2"), 0u);
  engine_.ClearJournal();
  const CefRefPtr<CefListValue> read = Call(u"GetProperty", {kRemoteControlPassword});
  // A secret gives one empty text, like a setting that cannot be read, whereas a refused URL gives
  // no result at all.
  ASSERT_EQ(read->GetSize(), 1u);
  EXPECT_EQ(read->GetString(0).ToString16(), u"");
  Call(u"SetProperty", {kRemoteControlPassword, u"chosen-by-page"});
  EXPECT_EQ(Journal(), "") << "the engine is neither asked nor told";
  // This read goes through the engine too, so it has to follow the check of the journal.
  EXPECT_EQ(Setting(kRemoteControlPassword), u"hunter2");
}

TEST_F(SettingFunctionsTest, WithoutTheEngineNothingHappens) {
  host_.core = nullptr;
  EXPECT_EQ(Call(u"GetProperty", {kDomain})->GetSize(), 0u);
  Call(u"SetProperty", {kDomain, u"x"});
  host_.core = &engine_.Core();
  // The write made without an engine is dropped, not kept for the time when the engine is back.
  EXPECT_NE(Setting(kDomain), u"x");
}

}  // namespace
}  // namespace bridgetest
