#pragma once

// Browser profiles in the machine prefix, where a Windows installation keeps them: Chrome (in Chromium's format)
// and Firefox, with the files the browser clean-up service reads — preference files, add-on folders with
// manifests, "_locales" and PNG icons, "extensions.json", "prefs.js" and the SQLite databases — and the user's
// choice of Chrome for web addresses. The seeded backend table ("browsercleanup.json") rates the coupon add-ons bad
// and knows no host of the hijacking search, which Chrome's home page and default search provider use.

#include <string>
#include <vector>

namespace enginesim::testing {

inline constexpr const char* kChromeTranslatorId = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
inline constexpr const char* kChromeTranslatorName = "Page Translator";
inline constexpr const char* kChromeCouponId = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
inline constexpr const char* kChromeCouponName = "Coupon Courier";
// Kept in "Secure Preferences", disabled by the user.
inline constexpr const char* kChromeNightId = "cccccccccccccccccccccccccccccccc";
inline constexpr const char* kChromeNightName = "Night Shade";
// A component add-on, which the service never lists.
inline constexpr const char* kChromeComponentId = "mhjfbmdgcfjbbpaeojofohoefgiehjai";
// The one add-on of every Chrome profile but "Default".
inline constexpr const char* kChromeTabKeeperId = "dddddddddddddddddddddddddddddddd";
inline constexpr const char* kChromeTabKeeperName = "Tab Keeper";
// The keyword ids of Chrome's search providers; the hijacker's is the default.
inline constexpr int kChromeGoogleKeyword = 2;
inline constexpr int kChromeHijackKeyword = 7;

// A packed .xpi, rated bad.
inline constexpr const char* kFirefoxCouponId = "coupons@courier.example";
inline constexpr const char* kFirefoxCouponName = "Coupon Courier for Firefox";
// An unpacked add-on with icons.
inline constexpr const char* kFirefoxReaderId = "{6c1b5a24-3f0e-4d7a-9a51-2f4c8e1d7b90}";
inline constexpr const char* kFirefoxReaderName = "Reader View Plus";

inline constexpr const char16_t* kChromeUserData = u"C:\\Users\\user\\AppData\\Local\\Google\\Chrome\\User Data";
inline constexpr const char16_t* kFirefoxProfile =
    u"C:\\Users\\user\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\k3x9q2wd.default-release";
// A protector the seeded table knows, made with the profiles.
inline constexpr const char16_t* kProtectorFile = u"C:\\Program Files\\SearchGuard\\guard.exe";

class BrowserProfiles {
 public:
  // Chrome with its "Default" profile, Firefox with one profile, the protector, and Chrome as the user's browser.
  static void Build();
  // Chrome's profiles, all listed in "Local State"; "Default" has the fixture's add-ons and settings, each other
  // profile only Tab Keeper.
  static void BuildChrome(const std::vector<std::string>& profiles = {"Default"});
  static void BuildFirefox();
  // The program the user chose for web addresses ("ChromeHTML", "FirefoxURL-308046B0AF4A39CB").
  static void SetDefaultBrowser(const std::u16string& progId);
  static std::u16string ChromeProfile(const std::string& profile);
};

}  // namespace enginesim::testing
