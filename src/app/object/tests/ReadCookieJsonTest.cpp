/*
 * Checks the path of login cookies from a protected file into the browser's cookie store. The
 * parser tests feed JSON text straight in and look at the resulting address and cookie fields. The
 * fixture's tests encrypt the JSON for the current user, write it under a temporary prefix, let it
 * be read, and then ask the browser runtime which cookies it holds. The runtime must be
 * initialized first and its queued work run before the answer is looked at.
 */
#include "app/object/ReadCookieJson.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/crypto/DataProtection.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/LocalMemory.h"

namespace {

// Reduces the cookies to their addresses in order, so that a row can compare count, order and
// content at once.
std::vector<std::string> Urls(const std::vector<LoginCookie>& cookies) {
  std::vector<std::string> urls;
  for (const LoginCookie& cookie : cookies) {
    urls.push_back(crt::Utf16ToUtf8(cookie.url));
  }
  return urls;
}

// For an object root the values are taken and the keys ignored; elements that are not objects are
// skipped. Text that ends early or is nested 1100 arrays deep gives no cookies at all, not even
// the complete one that stands before the deep part.
TEST(ParseLoginCookiesTest, ArrayAndObjectRootsHoldCookiesAnyOtherNone) {
  struct Row {
    std::string json;
    std::vector<std::string> urls;
  };
  const Row rows[] = {
      {R"([{"host":"a.com","path":"/x"},{"host":"b.com","path":"/"}])", {"http://a.com/x", "http://b.com/"}},
      {R"({"first":{"host":"a.com","path":"/"},"zz":{"host":"b.com","path":"/"}})", {"http://a.com/", "http://b.com/"}},
      {"42", {}},
      {R"("text")", {}},
      {"[{\"host\":", {}},
      {"", {}},
      {R"([1, "x", {"host":"c.com","path":"/"}])", {"http://c.com/"}},
      {R"([{"host":"a.com","path":"/"}, )" + std::string(1100, '[') + std::string(1100, ']') + "]", {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Urls(ParseLoginCookies(row.json)), row.urls) << row.json;
  }
}

// The address is put together from three members: secure selects https, the host loses its leading
// dot, and the path follows. The flags also accept 1 and "yes" as true.
TEST(ParseLoginCookiesTest, ASecureDomainCookieGoesToHttpsWithoutTheDotAndKeepsItsDomain) {
  const std::vector<LoginCookie> cookies = ParseLoginCookies(
      R"([{"host":".zemro.com","path":"/account","name":"sid","value":"v1","secure":true,"httponly":1,)"
      R"("expiration":1767225600,"lastaccess":1735689600.0,"creation":true,"hasexpires":"yes"}])");
  ASSERT_EQ(cookies.size(), 1u);
  const LoginCookie& login = cookies[0];
  EXPECT_EQ(login.url, u"https://zemro.com/account");
  EXPECT_EQ(login.cookie.domain.ToString(), ".zemro.com");
  EXPECT_EQ(login.cookie.path.ToString(), "/account");
  EXPECT_EQ(login.cookie.name.ToString(), "sid");
  EXPECT_EQ(login.cookie.value.ToString(), "v1");
  EXPECT_TRUE(login.cookie.secure);
  EXPECT_TRUE(login.cookie.httponly);
  EXPECT_TRUE(login.cookie.has_expires);
  // Times are seconds since 1970 in UTC: 1767225600 is the first second of 2026 and 1735689600
  // that of 2025. The value true for the creation time reads as a tiny number and so stays in
  // 1970.
  EXPECT_EQ(login.cookie.expires.year, 2026);
  EXPECT_EQ(login.cookie.last_access.year, 2025);
  EXPECT_EQ(login.cookie.creation.year, 1970);
}

TEST(ParseLoginCookiesTest, MissingMembersAreEmptyAndAMemberOfTheWrongTypeSkipsOnlyItsCookie) {
  const std::vector<LoginCookie> cookies = ParseLoginCookies(
      R"([{}, {"host":"a.com","name":7}, {"host":"b.com","expiration":[1]}, {"host":"c.com","name":false}])");
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0].url, u"http://");
  EXPECT_FALSE(cookies[0].cookie.secure);
  EXPECT_FALSE(cookies[0].cookie.has_expires);
  EXPECT_EQ(cookies[1].cookie.name.ToString(), "false");
}

TEST(ParseLoginCookiesTest, TextsOutsideAsciiPassUnchanged) {
  // The two letters outside ASCII are given as UTF-8 bytes and must come back as the same bytes.
  const std::vector<LoginCookie> cookies = ParseLoginCookies("[{\"host\":\"a.com\",\"value\":\"Gr\xC3\xBC\xC3\x9F\"}]");
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].cookie.value.ToString(), "Gr\xC3\xBC\xC3\x9F");
}

// A cookie file as the suite's other process writes it, and the browser's store it goes into.
class ReadCookieJsonTest : public ::testing::Test {
 protected:
  ReadCookieJsonTest() {
    CefSettings settings;
    EXPECT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
  }
  ~ReadCookieJsonTest() override { CefShutdown(); }

  // Encrypts the text as UTF-16 without a terminating null and writes at most keep bytes of the
  // result; a small keep makes a file that is cut off.
  static void WriteProtected(const std::u16string& json, size_t keep = SIZE_MAX) {
    DATA_BLOB in{static_cast<DWORD>(json.size() * sizeof(char16_t)),
                 reinterpret_cast<BYTE*>(const_cast<char16_t*>(json.data()))};
    DATA_BLOB out{0, nullptr};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    // Copied before the next line, because the output buffer belongs to the system's local memory
    // and is released there.
    const std::string blob(reinterpret_cast<const char*>(out.pbData), std::min<size_t>(out.cbData, keep));
    LocalFree(out.pbData);
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(kFile, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    ASSERT_TRUE(fs::ReplaceWholeFile(kFile, blob));
  }

  // Keeps each cookie's domain under its name, so a second cookie of the same name replaces the
  // first. Returning true asks for the next cookie.
  class Collector final : public CefCookieVisitor {
   public:
    bool Visit(const CefCookie& cookie, int, int, bool&) override {
      seen[cookie.name.ToString()] = cookie.domain.ToString();
      return true;
    }
    std::map<std::string, std::string> seen;
    IMPLEMENT_REFCOUNTING(Collector);
  };
  static std::map<std::string, std::string> Cookies(const char* url) {
    CefRefPtr<Collector> collector(new Collector);
    EXPECT_TRUE(CefCookieManager::GetGlobalManager()->VisitUrlCookies(CefString(url), true, collector.get()));
    // The visit is carried out by queued tasks. Without running them here the map would be read
    // while still empty, and the tests that expect no cookies would pass for the wrong reason.
    webview::fake::RunUntilIdle();
    return collector->seen;
  }

  static constexpr char16_t kFile[] = u"C:\\Users\\user\\AppData\\Roaming\\uicred1.dat";
  static constexpr char16_t kJson[] =
      u"[{\"host\":\".zemro.com\",\"path\":\"/\",\"name\":\"sid\",\"value\":\"v\",\"secure\":true,"
      u"\"hasexpires\":true,\"expiration\":1767225600}]";
  // The prefix gives each test its own file tree. The cookie's expiry is a fixed date, so the time
  // comes from a manual clock and not from the machine; that clock is declared before the scope
  // that refers to it.
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(ReadCookieJsonTest, TheUsersFileIsInstalledIntoTheBrowser) {
  WriteProtected(kJson);
  ReadCookieJson(kFile);
  EXPECT_EQ(Cookies("https://zemro.com/"), (std::map<std::string, std::string>{{"sid", ".zemro.com"}}));
}

// The three reads are checked together at the end, since a cookie from any of them would remain in
// the store.
TEST_F(ReadCookieJsonTest, AShortFileAMissingFileOrAnotherUsersFileInstallsNothing) {
  WriteProtected(kJson, 40);
  ReadCookieJson(kFile);
  ReadCookieJson(u"C:\\Users\\user\\AppData\\Roaming\\missing.dat");
  {
    // The other key is in force only while the file is written. When the block ends the usual key
    // is back, so the read below meets data it cannot decrypt.
    suite::crypto::DataProtectionKey otherUser{};
    otherUser.fill(7);
    const suite::crypto::ScopedDataProtectionKey other(otherUser);
    WriteProtected(kJson);
  }
  ReadCookieJson(kFile);
  EXPECT_TRUE(Cookies("https://zemro.com/").empty());
}

}  // namespace
