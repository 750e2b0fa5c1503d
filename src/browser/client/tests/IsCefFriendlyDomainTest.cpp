/*
 * Checks which hosts IsCefFriendlyDomain accepts, first with its default expression and then with
 * the CefFriendlyDomains setting in its place. The fixture gives each test its own clock, file
 * prefix and log file, so a test can change the setting, ask again and read what was logged.
 */
#include "browser/client/IsCefFriendlyDomain.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"

namespace {

class IsCefFriendlyDomainTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so prefix_ is already in place when the log is
  // set up and the Windows path ends up under its drive_c folder, where UiLog reads it.
  IsCefFriendlyDomainTest() {
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(
                  u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log", 0, true),
              0u);
  }

  // A log that was never written reads as an empty string, so Count then gives 0 and not an error.
  std::string UiLog() const {
    std::ifstream file(prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "log" / "ZemroUI.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  crt::ManualClock clock_;
  // Built from clock_, so clock_ has to stay declared above it; destruction in reverse order then
  // lets the clock outlive its scope.
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
};

TEST_F(IsCefFriendlyDomainTest, TheDefaultTakesTheListedLabelsUnderAnyLabelsWithOneFinalLabel) {
  const struct {
    const char16_t* host;
    bool friendly;
  } rows[] = {
      {u"zemro.com", true},
      {u"www.zemro.com", true},
      {u"a.b.c-d.my_account.zemro.com", true},
      {u"checkout.paypal.com", true},
      {u"www.paypalobjects.com", true},
      {u"zemro.net", true},
      {u"zemro.co.uk", false},
      {u"www.zemro.com.evil.com", false},
      {u"Zemro.com", false},
      {u"WWW.ZEMRO.COM", false},
      {u"zemro.com.", false},
      {u"notzemro.com", false},
      {u"zemro", false},
      {u"evil.com", false},
      {u"", false},
      {nullptr, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsCefFriendlyDomain(row.host), row.friendly)
        << (row.host != nullptr ? crt::Utf16ToUtf8(row.host) : std::string("null"));
  }
}

// A page names the hosts it loads from: a host of any length is answered, and one that no name of the domain name
// system can be is not friendly, whatever the expression takes.
TEST_F(IsCefFriendlyDomainTest, AHostPastTheLimitsOfHostNamesIsNotFriendlyHoweverLong) {
  // Each label adds two characters: labels(122) is 244 long, and the nine of the domain bring the
  // host to exactly 253. The next row's final label is one letter longer, which makes 254.
  const auto labels = [](size_t count) {
    std::u16string host;
    for (size_t index = 0; index < count; ++index) {
      host += u"a.";
    }
    return host;
  };
  const std::u16string longestLabel(63, u'l');
  const struct {
    const char* name;
    std::u16string host;
    bool friendly;
  } rows[] = {
      {"253 characters", labels(122) + u"zemro.com", true},
      {"254 characters", labels(122) + u"zemro.comm", false},
      {"a label of 63", longestLabel + u".zemro.com", true},
      {"a label of 64", longestLabel + u"l.zemro.com", false},
      {"a last label of 64", u"zemro." + longestLabel + u"l", false},
      {"20,000 labels", labels(20000) + u"zemro.com", false},
      {"200,000 characters of one label", std::u16string(200000, u'z') + u".zemro.com", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsCefFriendlyDomain(row.host.c_str()), row.friendly) << row.name;
  }
  // The second alternative takes any host, so only the length limit can cause the refusal below.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u"(a\\.)*zemro\\.com|.*"), 0u);
  EXPECT_FALSE(IsCefFriendlyDomain((labels(20000) + u"zemro.com").c_str())) << "not even where the expression takes it";
}

TEST_F(IsCefFriendlyDomainTest, TheSettingReplacesTheDefaultAtTheNextTest) {
  // Asking before the change shows that an answer given under the default does not stick once the
  // setting is written.
  EXPECT_TRUE(IsCefFriendlyDomain(u"www.zemro.com"));
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u"partner\\.example"), 0u);
  EXPECT_FALSE(IsCefFriendlyDomain(u"www.zemro.com"));
  EXPECT_TRUE(IsCefFriendlyDomain(u"partner.example"));
  EXPECT_FALSE(IsCefFriendlyDomain(u"www.partner.example")) << "the whole host must match";
  // 419 characters in all; a cut anywhere would lose the closing part and the partner host would
  // no longer match.
  const std::u16string longExpression = u"(" + std::u16string(400, u'a') + u"|partner)\\.example";
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", longExpression.c_str()), 0u);
  EXPECT_TRUE(IsCefFriendlyDomain(u"partner.example")) << "a setting longer than the default is read whole";
}

TEST_F(IsCefFriendlyDomainTest, ABrokenSettingMakesNoHostFriendlyAndIsLoggedOncePerTest) {
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u"(zemro\\.com"), 0u);
  EXPECT_FALSE(IsCefFriendlyDomain(u"zemro.com"));
  // The outer parentheses belong to the message and the inner opening one to the setting, whose
  // group is never closed. One question was asked, so one line is expected.
  EXPECT_EQ(Count(UiLog(), "CefFriendlyDomains is no valid expression ((zemro\\.com)"), 1u) << UiLog();
}

}  // namespace
