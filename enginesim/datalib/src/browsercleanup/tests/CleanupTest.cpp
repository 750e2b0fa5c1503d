// The service's changes: add-on and protector removal, enabling and disabling, resets by mask, their refusals while
// the browser runs or a file cannot be replaced, and the paths it never leaves.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include <sqlite3.h>

#include "ServiceFixture.h"
#include "fs/WriteBudget.h"

namespace bcutest {
namespace {

using namespace enginesim::testing;

// Each test changes the fixture's profiles through the service, then checks the result on disk:
// what was asked for is gone or changed, and its neighbours are still there. The files are read
// here directly, so a wrong reply cannot hide a wrong file.
class CleanupTest : public ServiceFixture {
 protected:
  // Opens the database with SQLite itself, apart from the service's own wrapper, and read-only, so
  // a missing file is not created. A file or table that cannot be read gives -1, which keeps it
  // apart from an empty table's 0.
  static int64_t Count(const stdfs::path& database, const std::string& table) {
    sqlite3* opened = nullptr;
    sqlite3_open_v2(database.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle has to be
    // closed too.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(opened, sqlite3_close_v2);
    sqlite3_stmt* statement = nullptr;
    // A table name cannot be bound as a parameter, so it is joined into the SQL; pass only fixed
    // names. When this fails the statement stays null, the step returns no row and finalizing null
    // does nothing.
    sqlite3_prepare_v2(opened, ("SELECT count(*) FROM " + table).c_str(), -1, &statement, nullptr);
    const int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
  }
  // The folder of the add-on as a whole; its versions, such as "3.1_0", are folders below it.
  static stdfs::path ChromeExtension(const std::string& id) { return ChromeDefault("Extensions") / id; }
};

// Covers both files that hold Chrome's add-on settings: the coupon add-on's entry is in
// Preferences, the night add-on's in Secure Preferences. The checks that something is still there
// matter, because ReadJson gives null for a broken file and a null value has no members either.
TEST_F(CleanupTest, RemovesAChromeAddOnAndKeepsTheRest) {
  EXPECT_EQ(RemoveAddOn("chrome", kChromeCouponId), "0");

  EXPECT_FALSE(stdfs::exists(ChromeExtension(kChromeCouponId)));
  const Json::Value preferences = ReadJson(ChromeDefault("Preferences"));
  EXPECT_FALSE(preferences["extensions"]["settings"].isMember(kChromeCouponId));
  EXPECT_TRUE(preferences["extensions"]["settings"].isMember(kChromeTranslatorId));
  EXPECT_EQ(preferences["extensions"]["toolbar"].size(), 1u);
  EXPECT_TRUE(preferences["browser"]["window_placement"]["maximized"].asBool());
  EXPECT_TRUE(stdfs::exists(ChromeExtension(kChromeTranslatorId)));
  EXPECT_TRUE(AddOn(GetExtensions(), "chrome", kChromeCouponId).isNull());

  EXPECT_EQ(RemoveAddOn("chrome", kChromeNightId), "0");
  EXPECT_FALSE(ReadJson(ChromeDefault("Secure Preferences"))["extensions"]["settings"].isMember(kChromeNightId));
  EXPECT_TRUE(ReadJson(ChromeDefault("Secure Preferences"))["protection"].isObject());
}

// Covers both forms of a Firefox add-on: a packed .xpi file and an unpacked folder.
TEST_F(CleanupTest, RemovesAFirefoxAddOnAndKeepsTheRest) {
  EXPECT_EQ(RemoveAddOn("firefox", kFirefoxCouponId), "0");

  EXPECT_FALSE(stdfs::exists(Firefox("extensions") / (std::string(kFirefoxCouponId) + ".xpi")));
  const Json::Value list = ReadJson(Firefox("extensions.json"));
  EXPECT_EQ(list["schemaVersion"].asInt(), 35);
  // Three entries stay although the service now lists only one add-on, so entries it does not show
  // must survive the rewrite of the list.
  EXPECT_EQ(list["addons"].size(), 3u);
  EXPECT_FALSE(AddOn(GetExtensions(), "firefox", kFirefoxReaderId).isNull());

  EXPECT_EQ(RemoveAddOn("firefox", kFirefoxReaderId), "0");
  EXPECT_FALSE(stdfs::exists(Firefox("extensions") / kFirefoxReaderId));
}

// All three kinds of change have to be refused with 5001 while the browser's lock is there, and
// the profile file must stay the same byte for byte.
TEST_F(CleanupTest, ChangesNothingWhileTheBrowserRuns) {
  struct Case {
    const char* browser;
    const char* id;
    std::function<stdfs::path()> lock;
    std::function<stdfs::path()> file;
  };
  const Case cases[] = {
      {"chrome", kChromeCouponId, [] { return Host(kChromeUserData) / "SingletonLock"; },
       [] { return ChromeDefault("Preferences"); }},
      {"firefox", kFirefoxCouponId, [] { return Firefox("lock"); }, [] { return Firefox("extensions.json"); }},
  };
  for (const Case& test : cases) {
    const Json::Value listed = AddOn(GetExtensions(), test.browser, test.id);
    // The lock is a symbolic link whose target is no file, so a check that follows links would not
    // see it. The add-on is looked up before this, while the browser still counts as closed.
    stdfs::create_symlink("127.0.0.1-4242", test.lock());
    const std::string before = Read(test.file());
    Json::Value item;
    item["internal_id"] = listed["internal_id"];
    Json::Value data;
    data["remove"].append(item);

    EXPECT_EQ(ReturnCode(Send("Cleanup", "cleanupdata", data)), "5001") << test.browser;
    // 0xF is 1 + 2 + 4 + 8, the four reset bits at once.
    EXPECT_EQ(Reset(test.browser, 0xF), "5001");
    EXPECT_EQ(EnableDisable("disable", test.browser, test.id), "5001");

    EXPECT_EQ(Read(test.file()), before) << test.browser;
    stdfs::remove(test.lock());
    EXPECT_FALSE(AddOn(GetExtensions(), test.browser, test.id).isNull());
  }
}

// When the new Preferences cannot be written, the removal has to fail with 5002 as a whole, with
// no half-done state left behind.
TEST_F(CleanupTest, APreferenceFileThatCannotBeReplacedStaysAsItWas) {
  const Json::Value listed = AddOn(GetExtensions(), "chrome", kChromeCouponId);
  const std::string before = Read(ChromeDefault("Preferences"));
  Json::Value item;
  item["internal_id"] = listed["internal_id"];
  Json::Value data;
  data["remove"].append(item);
  Json::Value reply;
  {
    // The budget has a scope of its own, so only the cleanup runs under it; the listing before and
    // the checks after do not.
    const fs::WriteBudget fullDisk(0);
    reply = Send("Cleanup", "cleanupdata", data);
  }
  EXPECT_EQ(ReturnCode(reply), "5002");
  EXPECT_EQ(Read(ChromeDefault("Preferences")), before);
  EXPECT_FALSE(stdfs::exists(ChromeDefault("Preferences.new")));
  // The folder may go only after the preferences are replaced. Deleted first, it would leave an
  // entry for an add-on that no longer exists.
  EXPECT_TRUE(stdfs::exists(ChromeExtension(kChromeCouponId)));
}

TEST_F(CleanupTest, DisableThenEnableRestoresTheAddOn) {
  const std::string chromeBefore = Read(ChromeDefault("Preferences"));
  EXPECT_EQ(EnableDisable("disable", "chrome", kChromeTranslatorId), "0");
  EXPECT_EQ(AddOn(GetExtensions(), "chrome", kChromeTranslatorId)["is_enabled"].asString(), "false");
  EXPECT_EQ(EnableDisable("enable", "chrome", kChromeTranslatorId), "0");
  // Compared as parsed JSON, not as bytes, because rewriting the file may change its layout
  // without changing its content.
  EXPECT_EQ(ReadJson(ChromeDefault("Preferences")), outsidejson::ParseOutsideJson(chromeBefore).value());

  // This add-on starts out disabled, so here enabling is a change of its own and not the undoing
  // of one.
  EXPECT_EQ(EnableDisable("enable", "chrome", kChromeNightId), "0");
  EXPECT_EQ(AddOn(GetExtensions(), "chrome", kChromeNightId)["is_enabled"].asString(), "true");

  const Json::Value firefoxBefore = ReadJson(Firefox("extensions.json"));
  EXPECT_EQ(EnableDisable("disable", "firefox", kFirefoxReaderId), "0");
  EXPECT_EQ(AddOn(GetExtensions(), "firefox", kFirefoxReaderId)["is_enabled"].asString(), "false");
  EXPECT_EQ(EnableDisable("enable", "firefox", kFirefoxReaderId), "0");
  EXPECT_EQ(ReadJson(Firefox("extensions.json")), firefoxBefore);
}

// What the four reset bits can touch, in one value. Comparing it whole makes a case fail when its
// own part did not change and also when another part did.
struct ChromeState {
  std::string searchGuid;
  std::string homepage;
  int64_t cookies;
  int64_t visits;
  int64_t urls;
  bool operator==(const ChromeState&) const = default;
};

TEST_F(CleanupTest, EachChromeResetBitChangesOnlyItsPart) {
  const auto state = [] {
    const Json::Value preferences = ReadJson(ChromeDefault("Preferences"));
    return ChromeState{preferences["default_search_provider"]["guid"].asString(), preferences["homepage"].asString(),
                       Count(ChromeDefault("Network/Cookies"), "cookies"), Count(ChromeDefault("History"), "visits"),
                       Count(ChromeDefault("History"), "urls")};
  };
  const ChromeState fixture = state();
  // Asserted first, because the expected values below are written against these counts and texts.
  ASSERT_EQ(fixture, (ChromeState{"9b1c7d0e-hijack-search", "http://start.hijack-search.example/home", 2, 3, 2}));
  struct Case {
    unsigned mask;
    ChromeState expected;
  };
  // Each row differs from the fixture only in its bit's part. Bit 0x8 takes the visits from 3 to 0
  // but the urls only from 2 to 1, so one address outlives its visits. Mask 0 is accepted and
  // changes nothing.
  const Case cases[] = {
      {0x0, fixture},
      {0x1, {"485bf7d3-google", fixture.homepage, 2, 3, 2}},
      {0x2, {fixture.searchGuid, "", 2, 3, 2}},
      {0x4, {fixture.searchGuid, fixture.homepage, 0, 3, 2}},
      {0x8, {fixture.searchGuid, fixture.homepage, 2, 0, 1}},
  };
  for (const Case& test : cases) {
    // Puts the profile back before each case; otherwise the resets would add up and no row would
    // match.
    BrowserProfiles::BuildChrome();
    EXPECT_EQ(Reset("chrome", test.mask, std::to_string(kChromeGoogleKeyword)), "0");
    EXPECT_EQ(state(), test.expected) << test.mask;
  }
  // The last case was 0x8, which leaves search and homepage alone, so the hijack is still
  // reported. 0x3 is 0x1 + 0x2 and resets both, after which the verdict turns to false.
  EXPECT_EQ(GetExtensions()["toolbars"]["chrome"]["properties"]["hijacked"].asString(), "true");
  EXPECT_EQ(Reset("chrome", 0x3), "0");
  EXPECT_EQ(GetExtensions()["toolbars"]["chrome"]["properties"]["hijacked"].asString(), "false");
}

// No search provider has the id 999, so the service falls back to the provider of the backend
// table and ends with the same guid as a reset that names Google.
TEST_F(CleanupTest, ASearchResetWithoutAKnownIdTakesTheTablesProvider) {
  EXPECT_EQ(Reset("chrome", 0x1, "999"), "0");
  EXPECT_EQ(ReadJson(ChromeDefault("Preferences"))["default_search_provider"]["guid"].asString(), "485bf7d3-google");
}

// Unlike the Chrome test, this one does not rebuild the profile between resets. Each part is
// therefore checked to be still there just before the reset that clears it, and the order of the
// steps matters.
TEST_F(CleanupTest, EachFirefoxResetBitChangesOnlyItsPart) {
  const auto homepage = [] { return Read(Firefox("prefs.js")).find("browser.startup.homepage") != std::string::npos; };
  EXPECT_EQ(Reset("firefox", 0x1), "0");
  EXPECT_TRUE(homepage());
  EXPECT_EQ(Reset("firefox", 0x2), "0");
  EXPECT_FALSE(homepage());
  EXPECT_NE(Read(Firefox("prefs.js")).find("browser.download.dir"), std::string::npos);
  EXPECT_EQ(Count(Firefox("cookies.sqlite"), "moz_cookies"), 1);
  EXPECT_EQ(Reset("firefox", 0x4), "0");
  EXPECT_EQ(Count(Firefox("cookies.sqlite"), "moz_cookies"), 0);
  EXPECT_EQ(Count(Firefox("places.sqlite"), "moz_historyvisits"), 2);
  EXPECT_EQ(Reset("firefox", 0x8), "0");
  EXPECT_EQ(Count(Firefox("places.sqlite"), "moz_historyvisits"), 0);
  EXPECT_EQ(Count(Firefox("places.sqlite"), "moz_places"), 1);
}

// The request names two files, separated by a comma, but only the one the backend table knows for
// this protector may be deleted. The second is created here so that its survival can be seen.
TEST_F(CleanupTest, RemovesAProtectorsFilesTheTableNames) {
  Json::Value item;
  item["internal_id"] = "protector-searchguard";
  item["items"] = "";
  item["protector_path"] = "C:\\Program Files\\SearchGuard\\guard.exe,C:\\Windows\\notepad.exe";
  Json::Value data;
  data["remove"].append(item);
  const stdfs::path other = Host(u"C:\\Windows\\notepad.exe");
  stdfs::create_directories(other.parent_path());
  std::ofstream(other) << "MZ";

  EXPECT_EQ(ReturnCode(Send("Cleanup", "cleanupdata", data)), "0");

  EXPECT_FALSE(stdfs::exists(Host(kProtectorFile)));
  EXPECT_TRUE(stdfs::exists(other));
}

TEST_F(CleanupTest, LinksAreRemovedNeverFollowed) {
  // Beside the prefix and named after it, so it lies outside everything the service may touch. The
  // prefix does not own it, so the test deletes it itself at the end.
  const stdfs::path outside = prefix_.Root().parent_path() / (prefix_.Root().filename().string() + "-outside");
  stdfs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "keep";
  stdfs::create_directory_symlink(outside, ChromeExtension(kChromeCouponId) / "3.1_0" / "escape");

  EXPECT_EQ(RemoveAddOn("chrome", kChromeCouponId), "0");

  // symlink_status does not follow links, so even a dangling link left under this name would count
  // as existing.
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(ChromeExtension(kChromeCouponId))));
  EXPECT_EQ(Read(outside / "keep.txt"), "keep");
  stdfs::remove_all(outside);
}

// A handle reads browser|profile|add-on. Those that climb with "..", name an absolute path or have
// no parts are skipped and noted in the journal, while the request still returns 0. A refused log
// path likewise does not fail its request.
TEST_F(CleanupTest, RefusesHandlesAndLogsOutsideTheirPlace) {
  const std::string preferences = Read(ChromeDefault("Preferences"));
  const std::string list = Read(Firefox("extensions.json"));
  for (const char* internalId :
       {"chrome|..\\..\\..\\..\\..\\..|x", "chrome|Default|..", "firefox|C:\\Windows|x", "nonsense"}) {
    Json::Value item;
    item["internal_id"] = internalId;
    Json::Value data;
    data["remove"].append(item);
    EXPECT_EQ(ReturnCode(Send("Cleanup", "cleanupdata", data)), "0") << internalId;
  }
  EXPECT_EQ(Read(ChromeDefault("Preferences")), preferences);
  EXPECT_EQ(Read(Firefox("extensions.json")), list);
  EXPECT_NE(journal_.find("BrowserCleanup:Skipped(chrome|..\\..\\"), std::string::npos) << journal_;

  // One path lies in another folder, one starts in the log folder but climbs out to Zemro\bcu.log,
  // and one reaches the log folder through the device prefix "\\.\".
  for (const char* path : {"C:\\Windows\\bcu.log", "C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\..\\bcu.log",
                           "\\\\.\\C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\bcu.log"}) {
    logPath_ = path;
    GetExtensions();
    EXPECT_NE(journal_.find(std::string("BrowserCleanup:LogRefused(") + path + ")"), std::string::npos) << path;
  }
  EXPECT_FALSE(stdfs::exists(Host(u"C:\\Windows\\bcu.log")));
  EXPECT_FALSE(stdfs::exists(Host(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\bcu.log")));

  // The counterpart: the proper path is written to, with a line that ends in CR LF and carries the
  // bcuclient value Send puts in.
  logPath_ = kLogPath;
  GetExtensions();
  EXPECT_NE(Read(Host(crt::Utf8ToUtf16(kLogPath))).find(" GetExtensions bcuclient=0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace bcutest
