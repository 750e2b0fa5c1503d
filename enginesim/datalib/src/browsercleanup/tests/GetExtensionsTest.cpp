// The service's list of add-ons and settings over the fixture's profiles, with and without the backend table.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

#include <sys/resource.h>
#include <unistd.h>

#include "ProfileFiles.h"
#include "ServiceFixture.h"

namespace bcutest {
namespace {

using namespace enginesim::testing;

// Compares the service's reply with what the fixture put on disk. Tests that need another machine
// change, damage or delete files in the prefix first and then ask again, as each request is
// answered by a new service object.
class GetExtensionsTest : public ServiceFixture {};

// A set, so the order of the reply and repeated ids do not show. A browser that is missing from
// the reply gives the empty set, the same as one without add-ons.
std::set<std::string> Ids(const Json::Value& reply, const std::string& browser) {
  std::set<std::string> ids;
  for (const Json::Value& addOn : reply["toolbars"][browser]["extensions"]) {
    ids.insert(addOn["id"].asString());
  }
  return ids;
}

// The reply holds a Windows path, which has to be mapped into the prefix before the host can look
// for the file.
bool IconExists(const Json::Value& addOn) {
  stdfs::path host;
  return machine::MapWindowsPath(crt::Utf8ToUtf16(addOn["icon_url"].asString()), host) == ERROR_SUCCESS &&
         stdfs::is_regular_file(host);
}

// Flags and ratings come as text, "true" or "5". A value the service does not have is left out of
// the entry altogether, as with the night add-on's rating and icon.
TEST_F(GetExtensionsTest, ListsBothBrowsersWithNamesStatesIconsAndRatings) {
  const Json::Value reply = GetExtensions();

  EXPECT_EQ(reply["Results"]["LoadExtensions"].asString(), "true");
  EXPECT_EQ(Ids(reply, "chrome"), (std::set<std::string>{kChromeTranslatorId, kChromeCouponId, kChromeNightId}));
  EXPECT_EQ(Ids(reply, "firefox"), (std::set<std::string>{kFirefoxCouponId, kFirefoxReaderId}));
  EXPECT_FALSE(reply["toolbars"].isMember("chromium"));

  const Json::Value translator = AddOn(reply, "chrome", kChromeTranslatorId);
  EXPECT_EQ(translator["name"].asString(), kChromeTranslatorName);
  EXPECT_EQ(translator["browser"].asString(), "chrome");
  EXPECT_EQ(translator["profile"].asString(), "Default");
  EXPECT_EQ(translator["is_enabled"].asString(), "true");
  EXPECT_TRUE(translator["icon_url"].asString().ends_with("\\icons\\48.png")) << translator;
  EXPECT_TRUE(IconExists(translator));
  EXPECT_EQ(translator["rating"].asString(), "5");

  const Json::Value coupon = AddOn(reply, "chrome", kChromeCouponId);
  EXPECT_EQ(coupon["name"].asString(), kChromeCouponName);
  EXPECT_EQ(coupon["rating"].asString(), "2");
  EXPECT_EQ(coupon["disallow_ignore"].asString(), "false");
  EXPECT_TRUE(IconExists(coupon));

  const Json::Value night = AddOn(reply, "chrome", kChromeNightId);
  EXPECT_EQ(night["name"].asString(), kChromeNightName);
  EXPECT_EQ(night["is_enabled"].asString(), "false");
  EXPECT_FALSE(night.isMember("rating"));
  EXPECT_FALSE(night.isMember("icon_url"));

  const Json::Value packed = AddOn(reply, "firefox", kFirefoxCouponId);
  EXPECT_EQ(packed["name"].asString(), kFirefoxCouponName);
  EXPECT_EQ(packed["rating"].asString(), "1");
  EXPECT_EQ(packed["disallow_ignore"].asString(), "true");
  EXPECT_FALSE(packed.isMember("icon_url"));
  const Json::Value reader = AddOn(reply, "firefox", kFirefoxReaderId);
  EXPECT_EQ(reader["name"].asString(), kFirefoxReaderName);
  EXPECT_TRUE(reader["icon_url"].asString().ends_with("\\icons\\64.png")) << reader;
  EXPECT_TRUE(IconExists(reader));
  // Removal finds its add-on by this handle, so two add-ons must not share one.
  EXPECT_NE(reader["internal_id"].asString(), packed["internal_id"].asString());
}

TEST_F(GetExtensionsTest, ReportsSearchProvidersHijackAndDefaultBrowser) {
  Json::Value reply = GetExtensions();
  const Json::Value& chrome = reply["toolbars"]["chrome"]["properties"];
  EXPECT_EQ(chrome["hijacked"].asString(), "true");
  EXPECT_EQ(chrome["defaultBrowser"].asString(), "true");
  EXPECT_EQ(chrome["SearchProvider"]["2"].asString(), "Google");
  EXPECT_EQ(chrome["SearchProvider"]["7"].asString(), "Hijack Search");
  EXPECT_EQ(chrome["SearchProvider"].size(), 3u);
  const Json::Value& firefox = reply["toolbars"]["firefox"]["properties"];
  EXPECT_EQ(firefox["hijacked"].asString(), "false");
  EXPECT_EQ(firefox["defaultBrowser"].asString(), "false");
  EXPECT_FALSE(firefox.isMember("SearchProvider"));
  // Asserted, because the next line reads element 0.
  ASSERT_EQ(reply["protectorinfos"].size(), 1u);
  EXPECT_EQ(reply["protectorinfos"][0]["internalId"].asString(), "protector-searchguard");
  EXPECT_EQ(reply["backenddata"]["rule_id"].asString(), "bcu-rule-17");

  BrowserProfiles::SetDefaultBrowser(u"FirefoxURL-308046B0AF4A39CB");
  // The assignment destroys the values that `chrome` and `firefox` refer to, so the checks below
  // start from the new reply again.
  reply = GetExtensions();
  EXPECT_EQ(reply["toolbars"]["chrome"]["properties"]["defaultBrowser"].asString(), "false");
  EXPECT_EQ(reply["toolbars"]["firefox"]["properties"]["defaultBrowser"].asString(), "true");
}

TEST_F(GetExtensionsTest, WithoutTheTableGivesNoRatingsNorVerdicts) {
  // Deletes the copy inside the prefix; the seed it came from stays for the other tests.
  stdfs::remove(Host(std::u16string(kDataFolder) + u"\\enginesim\\browsercleanup.json"));
  stdfs::remove(Host(kProtectorFile));

  const Json::Value reply = GetExtensions();

  EXPECT_FALSE(AddOn(reply, "chrome", kChromeCouponId).isMember("rating"));
  // The key has to be missing, not "false": without the table the service cannot tell whether the
  // browser is hijacked.
  EXPECT_FALSE(reply["toolbars"]["chrome"]["properties"].isMember("hijacked"));
  EXPECT_EQ(reply["protectorinfos"].size(), 0u);
  EXPECT_FALSE(reply.isMember("backenddata"));
}

// Local State names three profiles. Profile 2 has no folder and is passed over; once Default's
// Preferences are broken as well, Profile 1 alone still makes the load a success.
TEST_F(GetExtensionsTest, TakesEveryReadableProfileListedInLocalState) {
  BrowserProfiles::BuildChrome({"Default", "Profile 1", "Profile 2"});
  stdfs::remove_all(Host(BrowserProfiles::ChromeProfile("Profile 2")));

  Json::Value reply = GetExtensions();
  EXPECT_EQ(Ids(reply, "chrome"),
            (std::set<std::string>{kChromeTranslatorId, kChromeCouponId, kChromeNightId, kChromeTabKeeperId}));
  EXPECT_EQ(AddOn(reply, "chrome", kChromeTabKeeperId)["profile"].asString(), "Profile 1");

  std::ofstream(ChromeDefault("Preferences"), std::ios::trunc) << "{not json";
  reply = GetExtensions();
  EXPECT_EQ(Ids(reply, "chrome"), (std::set<std::string>{kChromeTabKeeperId}));
  EXPECT_EQ(reply["Results"]["LoadExtensions"].asString(), "true");
}

// Both browsers have to be unreadable for "false": Chrome gets cut-off JSON, Firefox an empty
// file. With no browser folders at all there is nothing that could fail, so the load is "true"
// with an empty list.
TEST_F(GetExtensionsTest, FailsToLoadOnlyWhenNoProfileCanBeRead) {
  std::ofstream(ChromeDefault("Preferences"), std::ios::trunc) << "[1,";
  std::ofstream(Firefox("extensions.json"), std::ios::trunc) << "";

  EXPECT_EQ(GetExtensions()["Results"]["LoadExtensions"].asString(), "false");

  stdfs::remove_all(Host(kChromeUserData));
  stdfs::remove_all(Host(u"C:\\Users\\user\\AppData\\Roaming\\Mozilla"));
  const Json::Value reply = GetExtensions();
  EXPECT_EQ(reply["Results"]["LoadExtensions"].asString(), "true");
  EXPECT_EQ(reply["toolbars"].size(), 0u);
}

// Trailing blanks keep the file the JSON it was, so only its size can make it unreadable.
void PadWithBlanksTo(const stdfs::path& file, uint64_t size) {
  // The file must not be longer than `size` already: the difference is unsigned and would wrap to
  // a huge count. A second call appends only what is still missing, one blank when going from the
  // bound to the bound + 1.
  const uint64_t had = stdfs::file_size(file);
  std::ofstream(file, std::ios::binary | std::ios::app) << std::string(static_cast<size_t>(size - had), ' ');
}

TEST_F(GetExtensionsTest, AProfileFilePastWhatABrowserWritesIsSkippedAsUnreadable) {
  using enginesim::browsercleanup::kListFileMaxBytes;
  using enginesim::browsercleanup::kSettingsFileMaxBytes;
  const std::set<std::string> chrome{kChromeTranslatorId, kChromeCouponId, kChromeNightId, kChromeTabKeeperId};
  const std::set<std::string> firefox{kFirefoxCouponId, kFirefoxReaderId};
  // `chrome` and `firefox` are the ids expected once the file is past `bound`; at the bound itself
  // the full sets above apply.
  struct Case {
    const char* what;
    std::function<stdfs::path()> file;
    uint64_t bound;
    std::set<std::string> chrome;
    std::set<std::string> firefox;
  };
  // What is lost depends on the file. Without Local State only Default is known, so Profile 1's
  // add-on drops out; without Default's Preferences only Profile 1's add-on is left; without
  // extensions.json Firefox lists nothing and Chrome is untouched.
  const Case cases[] = {
      {"Local State: the default profile only",
       [] { return Host(kChromeUserData) / "Local State"; },
       kSettingsFileMaxBytes,
       {kChromeTranslatorId, kChromeCouponId, kChromeNightId},
       firefox},
      {"Preferences",
       [] { return ChromeDefault("Preferences"); },
       kSettingsFileMaxBytes,
       {kChromeTabKeeperId},
       firefox},
      {"extensions.json", [] { return Firefox("extensions.json"); }, kListFileMaxBytes, chrome, {}},
  };
  for (const Case& c : cases) {
    // Replaces the file the previous case padded, and then adds the second Chrome profile that the
    // expected sets count on.
    BrowserProfiles::Build();
    BrowserProfiles::BuildChrome({"Default", "Profile 1"});
    PadWithBlanksTo(c.file(), c.bound);
    Json::Value reply = GetExtensions();
    EXPECT_EQ(Ids(reply, "chrome"), chrome) << c.what << ": at its bound it is read";
    EXPECT_EQ(Ids(reply, "firefox"), firefox) << c.what << ": at its bound it is read";
    // One byte more than the size that was just read in full, which pins the bound as inclusive.
    PadWithBlanksTo(c.file(), c.bound + 1);
    reply = GetExtensions();
    EXPECT_EQ(Ids(reply, "chrome"), c.chrome) << c.what;
    EXPECT_EQ(Ids(reply, "firefox"), c.firefox) << c.what;
  }
}

// The largest resident size the process has had so far.
int64_t PeakResidentKiB() {
  // Linux gives ru_maxrss in KiB. It is a high-water mark that does not fall when memory is freed,
  // so a buffer that was released again still shows.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(GetExtensionsTest, ASparseThreeGigabyteLocalStateIsNeverRead) {
  BrowserProfiles::BuildChrome({"Default", "Profile 1"});
  const stdfs::path localState = Host(kChromeUserData) / "Local State";
  // Extending a file with truncate leaves a hole, so 3 GiB cost hardly any disk space. off_t is
  // used because 3 << 30 does not fit a 32-bit int.
  ASSERT_EQ(::truncate(localState.c_str(), off_t{3} << 30), 0);
  // Taken after the profiles are built, so their cost is not counted against the request.
  const int64_t peakBefore = PeakResidentKiB();

  const Json::Value reply = GetExtensions();

  EXPECT_EQ(Ids(reply, "chrome"), (std::set<std::string>{kChromeTranslatorId, kChromeCouponId, kChromeNightId}));
  // 256 << 10 is 262144 KiB, or 256 MiB; reading the file whole would add about 3 GiB. The list
  // above shows the other half: the oversized file is treated as unreadable, which leaves the
  // default profile.
  EXPECT_LT(PeakResidentKiB() - peakBefore, int64_t{256} << 10) << "KiB more at the peak";
}

// Sent with SendText, since Send builds a well-formed request and expects success. In turn: no
// JSON, JSON that is no object, another path, an unknown command, and a Cleanup without any data.
TEST_F(GetExtensionsTest, RefusesWhatIsNoRequestOfTheService) {
  for (const char* request : {"not json", "[]", R"({"path":"Other","args":{"command":"GetExtensions"}})",
                              R"({"path":"BrowserCleanup","args":{"command":"Format"}})",
                              R"({"path":"BrowserCleanup","args":{"command":"Cleanup"}})"}) {
    EXPECT_EQ(SendText(request), ERROR_INVALID_PARAMETER) << request;
  }
}

}  // namespace
}  // namespace bcutest
