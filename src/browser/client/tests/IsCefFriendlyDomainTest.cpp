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
  IsCefFriendlyDomainTest() {
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(
                  u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log", 0, true),
              0u);
  }

  std::string UiLog() const {
    std::ifstream file(prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "log" / "ZemroUI.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  crt::ManualClock clock_;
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

TEST_F(IsCefFriendlyDomainTest, TheSettingReplacesTheDefaultAtTheNextTest) {
  EXPECT_TRUE(IsCefFriendlyDomain(u"www.zemro.com"));
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u"partner\\.example"), 0u);
  EXPECT_FALSE(IsCefFriendlyDomain(u"www.zemro.com"));
  EXPECT_TRUE(IsCefFriendlyDomain(u"partner.example"));
  EXPECT_FALSE(IsCefFriendlyDomain(u"www.partner.example")) << "the whole host must match";
  const std::u16string longExpression = u"(" + std::u16string(400, u'a') + u"|partner)\\.example";
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", longExpression.c_str()), 0u);
  EXPECT_TRUE(IsCefFriendlyDomain(u"partner.example")) << "a setting longer than the default is read whole";
}

TEST_F(IsCefFriendlyDomainTest, ABrokenSettingMakesNoHostFriendlyAndIsLoggedOncePerTest) {
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u"(zemro\\.com"), 0u);
  EXPECT_FALSE(IsCefFriendlyDomain(u"zemro.com"));
  EXPECT_EQ(Count(UiLog(), "CefFriendlyDomains is no valid expression ((zemro\\.com)"), 1u) << UiLog();
}

}  // namespace
