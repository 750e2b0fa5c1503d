/*
 * Writes a made-up Chrome and Firefox installation into the machine prefix, as preference files,
 * add-on folders, icons and SQLite databases, and records the default browser in the registry.
 * Every file goes through Host, which maps its Windows path into the prefix, and then through
 * Write or MakeDatabase, which create missing folders and replace what was there. The files refer
 * to each other by add-on id, version folder, search provider guid and row id, so a change in one
 * usually needs the same change in another. Failures throw std::runtime_error, which leaves the
 * files written so far in place.
 */
#include "enginesim/testing/BrowserProfiles.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <sqlite3.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"

namespace enginesim::testing {
namespace {

namespace stdfs = std::filesystem;

// Holds "profiles.ini"; the profile path in that file is relative to this folder and has to lead
// to kFirefoxProfile.
constexpr const char16_t* kFirefoxFolder = u"C:\\Users\\user\\AppData\\Roaming\\Mozilla\\Firefox";
constexpr const char16_t* kHttpUserChoiceKey =
    u"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";

// An add-on icon of 16 by 16 pixels (a blue tile with a white middle), so that pages that show it show something.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0xF3, 0xFF, 0x61, 0x00, 0x00, 0x00, 0x25, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xD0, 0x0E, 0x9A, 0xF0, 0x9F, 0x12, 0xCC, 0x00, 0x22, 0x7C, 0x7A, 0x1F, 0x90,
    0x85, 0x07, 0xA9, 0x01, 0x84, 0xC0, 0xA8, 0x01, 0x23, 0xC3, 0x80, 0x21, 0x9A, 0x94, 0x29, 0xC1, 0x00, 0xCF, 0x85,
    0xE0, 0xCF, 0x24, 0x28, 0x81, 0xC1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
// An empty zip archive, as a packed add-on's file.
constexpr char kEmptyZip[] = "PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";

stdfs::path Host(const std::u16string& windowsPath) {
  stdfs::path host;
  if (machine::MapWindowsPath(windowsPath, host) != ERROR_SUCCESS) {
    throw std::runtime_error("no prefix path for " + crt::Utf16ToUtf8(windowsPath));
  }
  return host;
}

void Write(const std::u16string& windowsPath, const std::string& bytes) {
  const stdfs::path host = Host(windowsPath);
  stdfs::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream buffers its output, so without this flush a write error would first appear in the
  // destructor, which reports nothing.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + host.string());
  }
}

void WritePng(const std::u16string& windowsPath) {
  // The length is passed because the image contains zero bytes, at which a plain C string would
  // end.
  Write(windowsPath, std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
}

struct DatabaseCloser {
  void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};

// Runs all the statements of the script on a new database file; the first one that fails ends it
// with an exception.
void MakeDatabase(const std::u16string& windowsPath, const std::string& sql) {
  const stdfs::path host = Host(windowsPath);
  stdfs::create_directories(host.parent_path());
  // A file left by an earlier build would make the CREATE TABLE statements fail.
  stdfs::remove(host);
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(host.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes ownership before the result is checked, because SQLite usually hands out a handle even
  // when opening fails, and that handle must be closed too.
  const std::unique_ptr<sqlite3, DatabaseCloser> database(opened);
  if (result != SQLITE_OK || sqlite3_exec(database.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot make " + host.string());
  }
}

std::u16string U16(const std::string& text) { return crt::Utf8ToUtf16(text); }

// A Windows path as a JSON string's content.
std::string JsonPath(const std::u16string& windowsPath) {
  std::string escaped;
  // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals a
  // backslash. Only backslashes are escaped, since Windows paths can hold neither quotes nor
  // control characters: C:\Users becomes C:\\Users.
  for (char c : crt::Utf16ToUtf8(windowsPath)) {
    escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  return escaped;
}

// The version is the folder's name, such as "1.2.0_0", not the manifest's "1.2.0". It has to match
// the end of the add-on's "path" in the preference files.
void WriteChromeAddOn(const std::u16string& profile, const std::string& id, const std::string& version,
                      const std::string& manifest) {
  Write(profile + u"\\Extensions\\" + U16(id) + u"\\" + U16(version) + u"\\manifest.json", manifest);
}

// Builds the full profile: three add-ons with folders on disk, a component add-on that exists only
// in the preferences, and a hijacked home page, startup page and search provider.
void BuildChromeDefault(const std::u16string& profile) {
  const std::string translator = kChromeTranslatorId;
  const std::string coupon = kChromeCouponId;
  const std::string night = kChromeNightId;
  const std::string component = kChromeComponentId;
  Write(profile + u"\\Preferences",
        R"({"browser":{"window_placement":{"maximized":true}},)"
        R"("default_search_provider":{"guid":"9b1c7d0e-hijack-search"},)"
        R"("homepage":"http://start.hijack-search.example/home","homepage_is_newtabpage":false,)"
        R"("session":{"restore_on_startup":4,"startup_urls":["http://start.hijack-search.example/"]},)"
        R"("extensions":{"settings":{")" +
            translator + R"(":{"location":1,"path":")" + translator + R"(\\1.2.0_0","state":1},")" + coupon +
            R"(":{"location":1,"path":")" + coupon + R"(\\3.1_0","state":1},")" + component +
            R"(":{"location":5,"path":")" + component +
            R"(\\1.0.0.6_0","manifest":{"name":"Chrome Web Store Payments"}}},)"
            R"("toolbar":[")" +
            coupon + R"(",")" + translator + R"("]},"profile":{"name":"Person 1"}})");
  // Night Shade is listed in this file alone, so a reader of "Preferences" by itself misses it. It
  // is also the only add-on with state 0.
  Write(profile + u"\\Secure Preferences",
        R"({"extensions":{"settings":{")" + night + R"(":{"location":1,"path":")" + night +
            R"(\\2.0_0","state":0,"disable_reasons":1}}},"protection":{"macs":{}}})");
  const std::u16string translatorFolder = profile + u"\\Extensions\\" + U16(translator) + u"\\1.2.0_0";
  // The name is a placeholder, to be looked up in the messages of the default locale, "en". The
  // manifest names three icon sizes, but only the 16 and 48 files are written, so the largest one
  // listed has no file.
  WriteChromeAddOn(profile, translator, "1.2.0_0",
                   R"({"name":"__MSG_appName__","default_locale":"en","version":"1.2.0",)"
                   R"("icons":{"16":"icons/16.png","48":"icons/48.png","128":"icons/128.png"}})");
  // The key is "AppName" while the manifest asks for "appName"; Chrome treats message names as
  // case-insensitive, so a reader that compares them exactly does not find the name.
  Write(translatorFolder + u"\\_locales\\en\\messages.json", R"({"AppName":{"message":"Page Translator"}})");
  WritePng(translatorFolder + u"\\icons\\16.png");
  WritePng(translatorFolder + u"\\icons\\48.png");
  WriteChromeAddOn(profile, coupon, "3.1_0", R"({"name":"Coupon Courier","version":"3.1","icons":{"128":"icon.png"}})");
  WritePng(profile + u"\\Extensions\\" + U16(coupon) + u"\\3.1_0\\icon.png");
  WriteChromeAddOn(profile, night, "2.0_0", R"({"name":"Night Shade","version":"2.0"})");
  // Ids 2 and 7 are written out here and have to stay equal to kChromeGoogleKeyword and
  // kChromeHijackKeyword.
  MakeDatabase(profile + u"\\Web Data",
               "CREATE TABLE keywords (id INTEGER PRIMARY KEY, short_name VARCHAR NOT NULL, keyword VARCHAR NOT NULL,"
               " favicon_url VARCHAR NOT NULL DEFAULT '', url VARCHAR NOT NULL, sync_guid VARCHAR);"
               "INSERT INTO keywords (id, short_name, keyword, url, sync_guid) VALUES"
               " (2, 'Google', 'google.com', 'https://www.google.com/search?q={searchTerms}', '485bf7d3-google'),"
               " (3, 'Bing', 'bing.com', 'https://www.bing.com/search?q={searchTerms}', '8c9d1e2f-bing'),"
               " (7, 'Hijack Search', 'hijack-search.example',"
               " 'http://search.hijack-search.example/?q={searchTerms}', '9b1c7d0e-hijack-search');");
  // visits.url holds the id of a row in urls, and visit_count agrees with the visits: two for
  // Wikipedia, one for the hijacker's page. Chrome counts these times in microseconds since 1601,
  // so the visits are 100 seconds apart.
  MakeDatabase(profile + u"\\History",
               "CREATE TABLE urls (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, visit_count INTEGER);"
               "CREATE TABLE visits (id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL);"
               "INSERT INTO urls VALUES (1, 'https://www.wikipedia.org/', 'Wikipedia', 2),"
               " (2, 'http://start.hijack-search.example/home', 'Start', 1);"
               "INSERT INTO visits VALUES (1, 1, 13300000000000000), (2, 1, 13300000100000000),"
               " (3, 2, 13300000200000000);");
  Write(
      profile + u"\\Bookmarks",
      R"({"roots":{"bookmark_bar":{"children":[{"name":"Wikipedia","type":"url","url":"https://www.wikipedia.org/"}],)"
      R"("name":"Bookmarks bar","type":"folder"}},"version":1})");
  // One cookie belongs to an ordinary site and one to the hijacker, so the two can be told apart
  // by host. MakeDatabase creates the "Network" folder.
  MakeDatabase(profile + u"\\Network\\Cookies",
               "CREATE TABLE cookies (creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, name TEXT NOT NULL,"
               " value TEXT NOT NULL);"
               "INSERT INTO cookies VALUES (13300000000000000, '.wikipedia.org', 'session', 'abc'),"
               " (13300000000000001, '.hijack-search.example', 'track', 'xyz');");
}

// Writes just the preferences and one add-on. There are no databases, bookmarks or "Secure
// Preferences", so readers of such a profile meet missing files.
void BuildChromeOther(const std::u16string& profile) {
  const std::string keeper = kChromeTabKeeperId;
  Write(profile + u"\\Preferences", R"({"homepage_is_newtabpage":true,"extensions":{"settings":{")" + keeper +
                                        R"(":{"location":1,"path":")" + keeper + R"(\\0.9_0","state":1}}}})");
  WriteChromeAddOn(profile, keeper, "0.9_0", R"({"name":"Tab Keeper","version":"0.9"})");
}

}  // namespace

void BrowserProfiles::Build() {
  BuildChrome();
  BuildFirefox();
  // "MZ" is the signature a Windows executable starts with; nothing more of the program is there,
  // so it cannot be run.
  Write(kProtectorFile, "MZ");
  SetDefaultBrowser(u"ChromeHTML");
}

void BrowserProfiles::BuildChrome(const std::vector<std::string>& profiles) {
  std::string cache;
  for (const std::string& profile : profiles) {
    // Adds one member to the "info_cache" object, with a comma before all but the first: "Default"
    // and "Profile 1" give "Default":{"name":"Default"},"Profile 1":{"name":"Profile 1"}. Names go
    // in unescaped, so they must not contain quotes or backslashes.
    cache += (cache.empty() ? "\"" : ",\"") + profile + R"(":{"name":")" + profile + "\"}";
    if (profile == "Default") {
      BuildChromeDefault(ChromeProfile(profile));
    } else {
      BuildChromeOther(ChromeProfile(profile));
    }
  }
  // The file is replaced on each call, so it lists only the profiles of the latest one, though
  // folders from earlier calls stay. An empty list gives an empty "info_cache".
  Write(std::u16string(kChromeUserData) + u"\\Local State",
        R"({"browser":{"enabled_labs_experiments":[]},"profile":{"info_cache":{)" + cache + "}}}");
}

void BrowserProfiles::BuildFirefox() {
  const std::u16string profile = kFirefoxProfile;
  // IsRelative=1 makes Path relative to the folder of this file, and it is written with forward
  // slashes.
  Write(std::u16string(kFirefoxFolder) + u"\\profiles.ini",
        "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
        "Path=Profiles/k3x9q2wd.default-release\r\nDefault=1\r\n");
  const std::u16string extensions = profile + u"\\extensions";
  // Firefox names a packed add-on's file after its id with ".xpi" added, and an unpacked add-on's
  // folder after the id alone.
  const std::u16string packed = extensions + u"\\" + U16(kFirefoxCouponId) + u".xpi";
  const std::u16string unpacked = extensions + u"\\" + U16(kFirefoxReaderId);
  // Besides the profile's two add-ons, the list has a built-in theme and a system add-on, both
  // with another location and no path, for readers to tell apart from what the user installed. The
  // paths are absolute, hence JsonPath.
  Write(
      profile + u"\\extensions.json",
      std::string(R"({"schemaVersion":35,"addons":[)") + R"({"id":")" + kFirefoxCouponId +
          R"(","type":"extension","location":"app-profile","active":true,"userDisabled":false,)"
          R"("defaultLocale":{"name":")" +
          kFirefoxCouponName + R"("},"path":")" + JsonPath(packed) + R"("},)" + R"({"id":")" + kFirefoxReaderId +
          R"(","type":"extension","location":"app-profile","active":true,"userDisabled":false,)"
          R"("defaultLocale":{"name":")" +
          kFirefoxReaderName + R"("},"path":")" + JsonPath(unpacked) + R"("},)" +
          R"({"id":"firefox-compact-dark@mozilla.org","type":"theme","location":"app-builtin","active":false},)"
          R"({"id":"pictureinpicture@mozilla.org","type":"extension","location":"app-system-defaults","active":true}]})");
  // The explicit length keeps the zero bytes inside the archive, and the subtraction leaves out
  // the null that ends the literal.
  Write(packed, std::string(kEmptyZip, sizeof kEmptyZip - 1));
  Write(
      unpacked + u"\\manifest.json",
      R"({"manifest_version":2,"name":"Reader View Plus","version":"4.0","icons":{"32":"icons/32.png","64":"icons/64.png"}})");
  WritePng(unpacked + u"\\icons\\32.png");
  WritePng(unpacked + u"\\icons\\64.png");
  // The download folder is escaped twice, once for C++ and once for the preference file: four
  // backslashes here are two in the file and one in the value.
  Write(profile + u"\\prefs.js",
        "// Mozilla User Preferences\n\n"
        "user_pref(\"browser.download.dir\", \"C:\\\\Users\\\\user\\\\Downloads\");\n"
        "user_pref(\"browser.startup.homepage\", \"https://www.mozilla.org/\");\n"
        "user_pref(\"browser.startup.page\", 1);\n");
  MakeDatabase(profile + u"\\cookies.sqlite",
               "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT);"
               "INSERT INTO moz_cookies VALUES (1, 'session', 'abc', '.mozilla.org');");
  // A visit's place_id and a bookmark's fk are ids in moz_places. The "menu" row points to no
  // place, "Mozilla" points to place 1, and the news page has a visit but no bookmark. Firefox
  // counts visit_date in microseconds since 1970, unlike Chrome's 1601.
  MakeDatabase(profile + u"\\places.sqlite",
               "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR);"
               "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, place_id INTEGER, visit_date INTEGER);"
               "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, title LONGVARCHAR);"
               "INSERT INTO moz_places VALUES (1, 'https://www.mozilla.org/', 'Mozilla'),"
               " (2, 'https://news.example/', 'News');"
               "INSERT INTO moz_historyvisits VALUES (1, 1, 1700000000000000), (2, 2, 1700000100000000);"
               "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 'menu'), (2, 1, 1, 'Mozilla');");
}

void BrowserProfiles::SetDefaultBrowser(const std::u16string& progId) {
  HKEY key = nullptr;
  // Opens the key if it exists and otherwise creates it with any missing parents, so repeated
  // calls just replace the value.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kHttpUserChoiceKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot make the browser choice's key");
  }
  // The size is in bytes and includes the terminating null: "ChromeHTML" has 10 characters, so (10
  // + 1) * 2 = 22.
  const LSTATUS written = RegSetValueExW(key, u"ProgId", 0, REG_SZ, reinterpret_cast<const BYTE*>(progId.c_str()),
                                         static_cast<DWORD>((progId.size() + 1) * sizeof(char16_t)));
  // Closed before the result is checked, so that the throw below does not leak the key.
  RegCloseKey(key);
  if (written != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the browser choice");
  }
}

// Only builds the path and creates nothing. The folder's name is the same string that keys the
// profile in "Local State".
std::u16string BrowserProfiles::ChromeProfile(const std::string& profile) {
  return std::u16string(kChromeUserData) + u"\\" + U16(profile);
}

}  // namespace enginesim::testing
