/*
 * Tests CookieManager over a connection that records commands and lets the test answer them. A
 * visit, or a deletion for an address, first reads the stored cookies with Storage.getCookies; the
 * manager then picks those that fit and, for a visit, shows them to the visitor on the IO thread.
 * Cookies to be deleted are set again with an expiry long past. Setting a cookie and clearing them
 * all go out at once, without a read. The fixture initializes the runtime before it makes the
 * manager, because replies run as tasks of the IO thread.
 */
#include "chromium/CookieManager.h"

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingConnection.h"
#include "chromium/ReservedOrigin.h"
#include "webview/CefApp.h"
#include "webview/CefTask.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium::testing {
namespace {

// 1 June 2030, far after any clock of a test run.
constexpr time_t kLater = 1906502400;

// What one call of Visit was given, copied out so that a test can check it after the visit has
// ended. expires stays 0 for a session cookie.
struct Seen {
  std::string name;
  std::string value;
  bool hasExpires = false;
  time_t expires = 0;
  int count = 0;
  int total = 0;
  bool onIoThread = false;
};

// Records each cookie it is shown; marks the session cookies for deletion when asked, as the application's
// sign-out does, and stops after `stopAfter` cookies.
class RecordingVisitor final : public CefCookieVisitor {
 public:
  // The default limit lies far above the six stored cookies, so a visitor made without one sees
  // them all.
  explicit RecordingVisitor(bool deleteSessionCookies, int stopAfter = 1000)
      : deleteSessionCookies_(deleteSessionCookies), stopAfter_(stopAfter) {}

  bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) override {
    time_t expires = 0;
    cef_time_to_timet(&cookie.expires, &expires);
    // The converted time counts only when the cookie has an expiry, otherwise 0 is noted.
    seen.push_back({cookie.name.ToString(), cookie.value.ToString(), cookie.has_expires,
                    cookie.has_expires ? expires : 0, count, total, CefCurrentlyOn(TID_IO)});
    // Written on each call, so a persistent cookie is left unmarked even by a visitor that
    // deletes.
    deleteCookie = deleteSessionCookies_ && !cookie.has_expires;
    // The cookie just recorded is counted already. With a limit of 3 the third call returns false,
    // yet that cookie has been seen and its mark still counts.
    return static_cast<int>(seen.size()) < stopAfter_;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Seen& cookie : seen) {
      names.push_back(cookie.name);
    }
    return names;
  }

  std::vector<Seen> seen;

 private:
  const bool deleteSessionCookies_;
  const int stopAfter_;
  IMPLEMENT_REFCOUNTING(RecordingVisitor);
};

// Builds a cookie as Storage.getCookies returns it. A negative expiry stands for none, so the
// default of -1 gives a session cookie. A domain with a leading dot covers the hosts below it too,
// one without belongs to that host alone.
Json::Value Record(const std::string& name, const std::string& domain, const std::string& path, bool secure = false,
                   bool httpOnly = false, double expires = -1) {
  Json::Value record;
  record["name"] = name;
  // The value follows from the name, so a test can tell that the two were not mixed up.
  record["value"] = "v-" + name;
  record["domain"] = domain;
  record["path"] = path;
  record["secure"] = secure;
  record["httpOnly"] = httpOnly;
  record["session"] = expires < 0;
  record["expires"] = expires;
  return record;
}

// What the browser session holds in these tests.
Json::Value StoredCookies() {
  // The order counts, since tests compare the names in this order and pick entries by index. Apart
  // from whole_domain the cookies are session cookies.
  Json::Value result;
  Json::Value& cookies = result["cookies"];
  cookies.append(Record("host_only", "test.zemro.com", "/"));
  cookies.append(Record("whole_domain", ".zemro.com", "/", false, false, static_cast<double>(kLater)));
  cookies.append(Record("portal_path", "test.zemro.com", "/portal"));
  cookies.append(Record("secure_only", "test.zemro.com", "/", true));
  cookies.append(Record("script_hidden", "test.zemro.com", "/", false, true));
  cookies.append(Record("other_host", "ads.example.net", "/"));
  return result;
}

class CookieManagerTest : public ::testing::Test {
 protected:
  CookieManagerTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    // The manager works on connection_, which is declared before it and so outlives it.
    manager_ = new CookieManager(connection_);
  }
  ~CookieManagerTest() override {
    // The reference is let go before the shutdown, as CEF wants its objects released by then.
    manager_ = nullptr;
    CefShutdown();
  }

  // Answers the one read the manager asked for with the stored cookies, and lets the visit run.
  void AnswerRead(const Json::Value& result = StoredCookies(), const std::string& error = "") {
    const std::vector<RecordingConnection::Command> reads = connection_.CommandsOf("Storage.getCookies");
    // The connection keeps the commands it was sent, so this works for a single read per test. The
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(reads.size(), 1U);
    EXPECT_EQ(reads[0].sessionId, "") << "the browser session's cookies";
    EXPECT_EQ(reads[0].replyThread, TID_IO);
    RecordingConnection::Answer(reads[0], result, error);
    // The visit runs within this call. When it returns, the visitor has been shown its cookies and
    // an expiring Storage.setCookies has been sent.
    fake::RunUntilIdle();
  }

  // The cookies of the one "Storage.setCookies" sent.
  Json::Value SetCookies() {
    const std::vector<RecordingConnection::Command> sets = connection_.CommandsOf("Storage.setCookies");
    EXPECT_EQ(sets.size(), 1U);
    // Without a command the result is null and has size 0, so a caller's check of the size stops
    // the test before it indexes.
    return sets.empty() ? Json::Value() : sets[0].params["cookies"];
  }

  RecordingConnection connection_;
  CefRefPtr<CookieManager> manager_;
};

TEST_F(CookieManagerTest, AVisitOfAllShowsEveryCookieOnTheIoThreadWithItsExpiry) {
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(false));
  ASSERT_TRUE(manager_->VisitAllCookies(visitor));
  // The visit was accepted but waits for the read, so true does not mean that a cookie was shown.
  EXPECT_TRUE(visitor->seen.empty()) << "nothing before Chromium answered";
  AnswerRead();

  ASSERT_EQ(visitor->seen.size(), 6U);
  EXPECT_EQ(visitor->seen[0].name, "host_only");
  EXPECT_EQ(visitor->seen[0].value, "v-host_only");
  EXPECT_FALSE(visitor->seen[0].hasExpires);
  EXPECT_TRUE(visitor->seen[1].hasExpires);
  EXPECT_EQ(visitor->seen[1].expires, kLater);
  // The count starts at 0, while the total is the same 6 on each call.
  for (int index = 0; index < 6; ++index) {
    EXPECT_EQ(visitor->seen[static_cast<size_t>(index)].count, index);
    EXPECT_EQ(visitor->seen[static_cast<size_t>(index)].total, 6);
    EXPECT_TRUE(visitor->seen[static_cast<size_t>(index)].onIoThread);
  }
  EXPECT_TRUE(connection_.CommandsOf("Storage.setCookies").empty()) << "nothing was marked for deletion";
}

TEST_F(CookieManagerTest, CookiesTheVisitorMarksAreSetAgainExpiredWithTheirDomainPathAndFlags) {
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(true));
  ASSERT_TRUE(manager_->VisitAllCookies(visitor));
  AnswerRead();

  const Json::Value expired = SetCookies();
  // Of the six stored cookies whole_domain has an expiry and stays unmarked, which leaves five.
  ASSERT_EQ(expired.size(), 5U) << "every session cookie, not the persistent one";
  EXPECT_EQ(connection_.CommandsOf("Storage.setCookies")[0].sessionId, "");
  for (const Json::Value& cookie : expired) {
    EXPECT_NE(cookie["name"].asString(), "whole_domain");
    // Has to be above 0, since a negative expiry would make a session cookie instead of removing
    // it. Below 86400 means within the first day of 1970.
    EXPECT_GT(cookie["expires"].asDouble(), 0);
    EXPECT_LT(cookie["expires"].asDouble(), 86400) << "expired long ago";
  }
  // whole_domain is missing here, so the indexes move up by one after host_only: portal_path is 1,
  // secure_only 2 and script_hidden 3.
  EXPECT_EQ(expired[1]["name"].asString(), "portal_path");
  EXPECT_EQ(expired[1]["domain"].asString(), "test.zemro.com");
  EXPECT_EQ(expired[1]["path"].asString(), "/portal");
  EXPECT_TRUE(expired[2]["secure"].asBool()) << "a secure cookie is replaced only by a secure one";
  EXPECT_TRUE(expired[3]["httpOnly"].asBool());
}

TEST_F(CookieManagerTest, AVisitorThatStopsHasOnlyTheCookiesItSawAndMarkedDeleted) {
  // The visitor marks session cookies and stops at the third. Of the three it saw, whole_domain is
  // persistent, so two are expired. secure_only and those after it are session cookies too, but
  // stay because they were not shown.
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(true, 3));
  ASSERT_TRUE(manager_->VisitAllCookies(visitor));
  AnswerRead();

  EXPECT_EQ(visitor->Names(), (std::vector<std::string>{"host_only", "whole_domain", "portal_path"}));
  const Json::Value expired = SetCookies();
  ASSERT_EQ(expired.size(), 2U);
  EXPECT_EQ(expired[0]["name"].asString(), "host_only");
  EXPECT_EQ(expired[1]["name"].asString(), "portal_path");
}

TEST_F(CookieManagerTest, AFailedReadVisitsNothingAndDeletesNothing) {
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(true));
  ASSERT_TRUE(manager_->VisitAllCookies(visitor));
  // The cookies are passed along with the error, so the test shows that the error alone keeps them
  // from the visitor.
  AnswerRead(StoredCookies(), "the pipe closed");

  EXPECT_TRUE(visitor->seen.empty());
  EXPECT_TRUE(connection_.CommandsOf("Storage.setCookies").empty());
}

// One address and the names expected for it, in the order in which the cookies are stored.
struct AddressCase {
  const char* name;
  const char* url;
  bool includeHttpOnly;
  std::vector<std::string> names;
};

// GoogleTest finds this by argument-dependent lookup and prints the address for a failed case, not
// the bytes of the struct.
void PrintTo(const AddressCase& address, std::ostream* out) { *out << address.url; }

class CookieManagerAddressTest : public CookieManagerTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(CookieManagerAddressTest, AVisitOfAnAddressShowsTheCookiesABrowserSendsThere) {
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(false));
  ASSERT_TRUE(manager_->VisitUrlCookies(CefString(GetParam().url), GetParam().includeHttpOnly, visitor));
  AnswerRead();
  EXPECT_EQ(visitor->Names(), GetParam().names) << GetParam().url;
}

// At the host's root portal_path is missing, because "/" does not lie below "/portal".
// script_hidden shows up only where the case asks for http-only cookies, so the two cases with
// false lack it although host and path fit.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CookieManagerAddressTest,
    ::testing::Values(
        AddressCase{
            "HostRoot", "https://test.zemro.com/", true, {"host_only", "whole_domain", "secure_only", "script_hidden"}},
        AddressCase{"BelowPath",
                    "https://test.zemro.com/portal/page.html",
                    true,
                    {"host_only", "whole_domain", "portal_path", "secure_only", "script_hidden"}},
        // "/portal" covers "/portal/…" only, not "/portalx".
        AddressCase{
            "PathPrefixOnly", "https://test.zemro.com/portalx", false, {"host_only", "whole_domain", "secure_only"}},
        // Over plain http the secure cookie stays back.
        AddressCase{"PlainHttp", "http://test.zemro.com/portal", false, {"host_only", "whole_domain", "portal_path"}},
        // Another host below the domain gets only the domain cookie, the domain itself too.
        AddressCase{"OtherHostOfDomain", "https://www.zemro.com/", true, {"whole_domain"}},
        AddressCase{"DomainItself", "https://zemro.com/", true, {"whole_domain"}},
        // A host that merely ends like the domain is not below it.
        AddressCase{"LookAlikeHost", "https://notzemro.com/", true, {}},
        AddressCase{"ForeignHost", "https://ads.example.net/", true, {"other_host"}}));

TEST_F(CookieManagerTest, AnAddressWhoseSchemeTakesNoCookiesReadsNothing) {
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(false));
  // Still true: an address that can have no cookies counts as a visit that shows none. Only the
  // missing visitor below is refused.
  EXPECT_TRUE(manager_->VisitUrlCookies(CefString("zmres://test.zemro.com/"), true, visitor));
  EXPECT_TRUE(connection_.CommandsOf("Storage.getCookies").empty());
  EXPECT_FALSE(manager_->VisitAllCookies(nullptr));
}

TEST_F(CookieManagerTest, SettingACookieWithoutExpiryMakesASessionCookieOfTheAddressesHost) {
  CefCookie cookie;
  cookie.name = CefString("login");
  cookie.value = CefString("token");
  // The cookie is given neither a path nor a domain. The path is sent as "/" and not taken from
  // the address's "/portal/", and the domain is left out, so that Chromium ties the cookie to the
  // host of the url.
  ASSERT_TRUE(manager_->SetCookie(CefString("https://test.zemro.com/portal/"), cookie));

  const Json::Value set = SetCookies();
  ASSERT_EQ(set.size(), 1U);
  EXPECT_EQ(set[0]["url"].asString(), "https://test.zemro.com/portal/");
  EXPECT_EQ(set[0]["name"].asString(), "login");
  EXPECT_EQ(set[0]["value"].asString(), "token");
  EXPECT_EQ(set[0]["path"].asString(), "/");
  EXPECT_FALSE(set[0].isMember("expires")) << "a session cookie";
  EXPECT_FALSE(set[0].isMember("domain")) << "host-only";
}

TEST_F(CookieManagerTest, SettingADomainCookieWithExpiryKeepsBoth) {
  CefCookie cookie;
  cookie.name = CefString("remember");
  cookie.value = CefString("1");
  cookie.domain = CefString(".zemro.com");
  cookie.secure = true;
  cookie.has_expires = true;
  // The time goes through CEF's split form and back to seconds. The check below can ask for
  // equality, as a double holds whole seconds of this size exactly.
  cef_time_from_timet(kLater, &cookie.expires);
  ASSERT_TRUE(manager_->SetCookie(CefString("https://test.zemro.com/"), cookie));

  const Json::Value set = SetCookies();
  ASSERT_EQ(set.size(), 1U);
  EXPECT_EQ(set[0]["domain"].asString(), ".zemro.com");
  EXPECT_EQ(set[0]["expires"].asDouble(), static_cast<double>(kLater));
  EXPECT_TRUE(set[0]["secure"].asBool());
}

TEST_F(CookieManagerTest, ACookieWithoutNameOrForASchemeOrDomainNotTheAddressesIsRefused) {
  CefCookie named;
  named.name = CefString("n");
  // A copy that differs from the accepted form only in its domain, so the refusal below can have
  // no other cause.
  CefCookie foreign = named;
  foreign.domain = CefString(".example.net");
  EXPECT_FALSE(manager_->SetCookie(CefString("https://test.zemro.com/"), CefCookie()));
  EXPECT_FALSE(manager_->SetCookie(CefString("zmres://test.zemro.com/"), named));
  EXPECT_FALSE(manager_->SetCookie(CefString("https://test.zemro.com/"), foreign));
  EXPECT_FALSE(manager_->SetCookie(CefString("not an address"), named));
  // A refusal happens before anything is sent, so the connection must have seen no command at all.
  EXPECT_TRUE(connection_.Commands().empty());

  // Given in capitals and matched by an address in small letters, so the case of a scheme does not
  // count. The same address was refused above, before its scheme was added.
  manager_->SetSupportedSchemes({CefString("ZMRES")});
  EXPECT_TRUE(manager_->SetCookie(CefString("zmres://test.zemro.com/"), named));
  EXPECT_EQ(connection_.CommandsOf("Storage.setCookies").size(), 1U);
}

TEST_F(CookieManagerTest, TheProgramsOwnPagesKeepTheirCookiesUnderTheReservedOrigin) {
  // file addresses take cookies only after their scheme has been added.
  manager_->SetSupportedSchemes({CefString("file")});
  CefCookie cookie;
  cookie.name = CefString("seen");
  cookie.value = CefString("1");
  ASSERT_TRUE(manager_->SetCookie(CefString("file://loading.htm"), cookie));
  const Json::Value set = SetCookies();
  ASSERT_EQ(set.size(), 1U);
  EXPECT_EQ(set[0]["url"].asString(), ToChromium("file://loading.htm"));
  EXPECT_TRUE(set[0]["url"].asString().starts_with("https://zm-local.invalid/")) << set[0]["url"].asString();

  // Chromium knows the cookie under the reserved host. The visit below asks with the program's own
  // address, so it finds the cookie only if the address is translated for reading as it was for
  // setting. host_only belongs to another host and stays out.
  Json::Value stored;
  stored["cookies"].append(Record("seen", "zm-local.invalid", "/"));
  stored["cookies"].append(Record("host_only", "test.zemro.com", "/"));
  CefRefPtr<RecordingVisitor> visitor(new RecordingVisitor(false));
  ASSERT_TRUE(manager_->VisitUrlCookies(CefString("file://loading.htm"), true, visitor));
  AnswerRead(stored);
  EXPECT_EQ(visitor->Names(), std::vector<std::string>{"seen"});
}

TEST_F(CookieManagerTest, DeletingWithoutAddressClearsTheBrowserSessionsCookies) {
  // An empty address with an empty name means all cookies, and goes out as one
  // Storage.clearCookies.
  ASSERT_TRUE(manager_->DeleteCookies(CefString(), CefString()));
  const std::vector<RecordingConnection::Command> clears = connection_.CommandsOf("Storage.clearCookies");
  ASSERT_EQ(clears.size(), 1U);
  EXPECT_EQ(clears[0].sessionId, "");
  EXPECT_TRUE(manager_->FlushStore());
}

// An empty name stands for all cookies of the address's host. The deleted names are listed in
// stored order.
struct DeleteCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* caseName;
  const char* url;
  const char* name;
  std::vector<std::string> deleted;
};

void PrintTo(const DeleteCase& deletion, std::ostream* out) { *out << deletion.url << " " << deletion.name; }

class CookieManagerDeleteTest : public CookieManagerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(CookieManagerDeleteTest, DeletingForAnAddressExpiresTheCookiesOfItsHost) {
  ASSERT_TRUE(manager_->DeleteCookies(CefString(GetParam().url), CefString(GetParam().name)));
  // Expects exactly one read, so a deletion for an address has to ask for the stored cookies
  // before it can expire them.
  AnswerRead();
  std::vector<std::string> deleted;
  // SetCookies expects one command to be there, so it is called only when something was sent. With
  // an unknown name nothing is sent, and the loop runs over an empty value.
  for (const Json::Value& cookie :
       connection_.CommandsOf("Storage.setCookies").empty() ? Json::Value() : SetCookies()) {
    deleted.push_back(cookie["name"].asString());
  }
  EXPECT_EQ(deleted, GetParam().deleted) << GetParam().url << " " << GetParam().name;
}

// A deletion looks at the host only: WholeHost takes portal_path, which a visit of the same
// address does not show, because the path does not narrow a deletion. other_host stays in each
// case.
INSTANTIATE_TEST_SUITE_P(
    Deletions, CookieManagerDeleteTest,
    ::testing::Values(DeleteCase{"WholeHost",
                                 "https://test.zemro.com/",
                                 "",
                                 {"host_only", "whole_domain", "portal_path", "secure_only", "script_hidden"}},
                      DeleteCase{"OneName", "https://test.zemro.com/", "portal_path", {"portal_path"}},
                      DeleteCase{"OtherHostOfDomain", "https://www.zemro.com/", "", {"whole_domain"}},
                      DeleteCase{"UnknownName", "https://test.zemro.com/", "missing", {}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.caseName); });

TEST(CookieManagerGlobalTest, TheGlobalManagerIsChromiumsWhileItsConnectionIsActive) {
  RecordingConnection connection;
  EXPECT_FALSE(CefCookieManager::GetGlobalManager()) << "no runtime runs";
  SetActiveConnection(&connection);
  const CefRefPtr<CefCookieManager> first = CefCookieManager::GetGlobalManager();
  ASSERT_TRUE(first);
  // The schemes are kept in the manager, so a new one at each call would forget them. That is why
  // the same object has to come back while the connection is active.
  first->SetSupportedSchemes({CefString("zmres")});
  EXPECT_EQ(CefCookieManager::GetGlobalManager().get(), first.get()) << "the schemes it was given stay";
  EXPECT_TRUE(first->DeleteCookies(CefString(), CefString()));
  EXPECT_EQ(connection.CommandsOf("Storage.clearCookies").size(), 1U);
  // Cleared before the local connection is destroyed, since the active connection is held as a
  // plain pointer.
  SetActiveConnection(nullptr);
  EXPECT_FALSE(CefCookieManager::GetGlobalManager());
}

}  // namespace
}  // namespace webview::chromium::testing
