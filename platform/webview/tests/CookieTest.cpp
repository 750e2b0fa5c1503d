#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "fs/WriteBudget.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"

namespace {

// Collects what a visit sees; deletes the session cookies when asked, as the application's sign-out does.
class CollectingVisitor final : public CefCookieVisitor {
 public:
  explicit CollectingVisitor(bool deleteSessionCookies) : deleteSessionCookies_(deleteSessionCookies) {}
  bool Visit(const CefCookie& cookie, int, int, bool& deleteCookie) override {
    seen[cookie.name.ToString()] = cookie.value.ToString();
    deleteCookie = deleteSessionCookies_ && !cookie.has_expires;
    return true;
  }
  std::map<std::string, std::string> seen;

 private:
  const bool deleteSessionCookies_;
  IMPLEMENT_REFCOUNTING(CollectingVisitor);
};

CefCookie Cookie(const std::string& name, const std::string& value, time_t expires = 0) {
  CefCookie cookie;
  cookie.name = CefString(name);
  cookie.value = CefString(value);
  cookie.has_expires = expires != 0;
  cef_time_from_timet(expires, &cookie.expires);
  return cookie;
}

class CookieTest : public ::testing::Test {
 protected:
  CookieTest() { Start(); }
  ~CookieTest() override { CefShutdown(); }

  void Start() {
    CefSettings settings;
    settings.cache_path = CefString(std::u16string(kCacheFolder));
    ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
  }

  static std::filesystem::path HostPath(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }

  std::map<std::string, std::string> Visit(bool deleteSessionCookies, const char* url = nullptr) {
    CefRefPtr<CollectingVisitor> visitor(new CollectingVisitor(deleteSessionCookies));
    CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
    EXPECT_TRUE(url ? manager->VisitUrlCookies(CefString(url), true, visitor.get())
                    : manager->VisitAllCookies(visitor.get()));
    webview::fake::RunUntilIdle();
    return visitor->seen;
  }

  // The program hands over a Windows path, as at home; its folders do not exist yet.
  static constexpr char16_t kCacheFolder[] = u"C:\\Users\\user\\AppData\\Roaming\\Zemro\\Cache";
  static constexpr char16_t kCookieFile[] = u"C:\\Users\\user\\AppData\\Roaming\\Zemro\\Cache\\Cookies";

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;  // 1 January 2025
  crt::ScopedClock scopedClock_{clock_};
  const time_t nextYear_ = 1767225600;  // 1 January 2026
};

TEST_F(CookieTest, PersistentCookiesSurviveARestartAndSessionCookiesDoNot) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
  ASSERT_TRUE(manager->SetCookie(CefString("https://my.example.com/"), Cookie("login", "abc", nextYear_)));
  ASSERT_TRUE(manager->SetCookie(CefString("https://my.example.com/"), Cookie("session", "s1")));
  CefShutdown();
  EXPECT_EQ(CefCookieManager::GetGlobalManager().get(), nullptr);
  struct stat status {};
  ASSERT_EQ(stat(HostPath(kCookieFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  Start();
  EXPECT_EQ(Visit(false), (std::map<std::string, std::string>{{"login", "abc"}}));
}

TEST_F(CookieTest, TheCookieFileLiesOnTheMachinePrefixAndNotUnderTheCurrentFolder) {
  ASSERT_TRUE(CefCookieManager::GetGlobalManager()->SetCookie(CefString("https://my.example.com/"),
                                                              Cookie("login", "abc", nextYear_)));
  CefShutdown();
  EXPECT_TRUE(
      std::filesystem::is_regular_file(prefix_.Root() / "drive_c/Users/user/AppData/Roaming/Zemro/Cache/Cookies"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / crt::Utf16ToUtf8(kCacheFolder)));
}

// A full disk as the first byte goes out and part-way through: the save fails and changes nothing.
TEST_F(CookieTest, AFailedSaveKeepsThePreviousFileAndLeavesNoTemporary) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
  ASSERT_TRUE(manager->SetCookie(CefString("https://my.example.com/"), Cookie("login", "abc", nextYear_)));
  ASSERT_TRUE(manager->FlushStore());
  const std::optional<std::string> previous = fs::ReadWholeFile(kCookieFile);
  ASSERT_TRUE(previous.has_value());
  ASSERT_TRUE(manager->SetCookie(CefString("https://my.example.com/"), Cookie("login", "a longer value", nextYear_)));
  for (const uint64_t budget : {uint64_t{0}, uint64_t{3}}) {
    SCOPED_TRACE(budget);
    const fs::WriteBudget diskFull(budget);
    EXPECT_FALSE(manager->FlushStore());
    EXPECT_EQ(fs::ReadWholeFile(kCookieFile), previous);
    EXPECT_FALSE(std::filesystem::exists(HostPath(kCookieFile).string() + ".new"));
  }
}

TEST_F(CookieTest, AVisitDeletesTheCookiesItFlags) {
  CefRefPtr<CefCookieManager> manager = cef_cookie_manager_get_global_manager();
  manager->SetCookie(CefString("http://a.example.com/"), Cookie("keep", "1", nextYear_));
  manager->SetCookie(CefString("http://a.example.com/"), Cookie("drop", "2"));
  EXPECT_EQ(Visit(true).size(), 2u);
  EXPECT_EQ(Visit(false), (std::map<std::string, std::string>{{"keep", "1"}}));
}

TEST_F(CookieTest, CookiesGoOnlyToTheirHost) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
  manager->SetCookie(CefString("http://a.example.com/"), Cookie("a", "1"));
  CefCookie wide = Cookie("wide", "2");
  wide.domain = CefString(".example.com");
  manager->SetCookie(CefString("http://b.example.com/"), wide);
  EXPECT_FALSE(manager->SetCookie(CefString("http://a.example.com/"),
                                  [] {
                                    CefCookie foreign = Cookie("foreign", "3");
                                    foreign.domain = CefString("other.org");
                                    return foreign;
                                  }()))
      << "a host may not set another's cookies";
  EXPECT_FALSE(manager->SetCookie(CefString("res:page"), Cookie("res", "1"))) << "res: takes no cookies yet";
  manager->SetSupportedSchemes({CefString("res")});
  EXPECT_EQ(Visit(false, "http://a.example.com/x"), (std::map<std::string, std::string>{{"a", "1"}, {"wide", "2"}}));
  EXPECT_EQ(Visit(false, "http://c.example.com/"), (std::map<std::string, std::string>{{"wide", "2"}}));
  EXPECT_TRUE(Visit(false, "http://example.org/").empty());
  EXPECT_TRUE(manager->DeleteCookies(CefString("http://a.example.com/"), CefString("a")));
  EXPECT_EQ(Visit(false).size(), 1u);
}

TEST_F(CookieTest, ExpiredCookiesAreNotSent) {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager();
  manager->SetCookie(CefString("http://a.example.com/"), Cookie("old", "1", 1700000000));
  EXPECT_TRUE(Visit(false, "http://a.example.com/").empty());
}

}  // namespace
