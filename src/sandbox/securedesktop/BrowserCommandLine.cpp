/*
 * Builds the command line that starts the secured browser. The caller prepares the parts:
 * UrlArgument trims or refuses an address, and BrowserUsesWinsockDns decides the name lookup
 * switch. BrowserCommandLine then only joins what BrowserStart holds and checks nothing again.
 */
#include "sandbox/securedesktop/BrowserCommandLine.h"

#include "crt/ErrorCodes.h"
#include "engine/VerediState.h"
#include "sandbox/securedesktop/SandboxDriver.h"

namespace sandbox {
namespace {

struct LanguageEntry {
  WORD id;
  const char16_t* code;
};

// Searched up to the entry with id 0.
constexpr LanguageEntry kLanguages[] = {
    {0x401, u"ar"},    {0x420, u"en-GB"}, {0x429, u"en-GB"}, {0x41C, u"en-GB"}, {0x40F, u"en-GB"}, {0x423, u"en-GB"},
    {0x42F, u"en-GB"}, {0x409, u"en-US"}, {0x404, u"zh-TW"}, {0x804, u"zh-CN"}, {0x405, u"cs"},    {0x40E, u"hu"},
    {0x415, u"pl"},    {0x418, u"ro"},    {0x41A, u"hr"},    {0x41B, u"sk"},    {0x424, u"sl"},    {0x81A, u"sr"},
    {0x403, u"ca"},    {0x406, u"da"},    {0x407, u"de"},    {0x40B, u"fi"},    {0x40C, u"fr"},    {0x410, u"it"},
    {0x413, u"nl"},    {0x414, u"nb"},    {0x416, u"pt-BR"}, {0x41D, u"sv"},    {0x421, u"id"},    {0x43E, u"ml"},
    {0x816, u"pt-PT"}, {0xC0A, u"es"},    {0x408, u"el"},    {0x40D, u"he"},    {0x411, u"ja"},    {0x412, u"ko"},
    {0x402, u"bg"},    {0x419, u"ru"},    {0x422, u"uk"},    {0x41E, u"th"},    {0x41F, u"tr"},    {0x425, u"et"},
    {0x426, u"lv"},    {0x427, u"lt"},    {0x42A, u"vi"},    {0, nullptr},
};

constexpr const char16_t* kSecuredDnsComponent = u"zis_cmp_secdns";
constexpr const char16_t* kProfileFolder = u"c:\\sdmoor_profile";
// Each optional or fixed part brings its own leading space, so leaving one out needs no other
// change.
constexpr const char16_t* kFixedSwitches =
    u" --disable-import --no-default-browser-check --disable-flash-sandbox --disable-extensions --disable-sync"
    u" --ssl-version-min=tls1";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

// Compares the whole id, not just the primary language: 0x409 gives "en-US", while 0x809 has no
// entry and gives null, which leaves out --lang.
const char16_t* BrowserLanguageCode(WORD languageId) {
  for (const LanguageEntry* entry = kLanguages; entry->id != 0; ++entry) {
    if (entry->id == languageId) {
      return entry->code;
    }
  }
  return nullptr;
}

// Blank input gives an empty string, not nullopt, which means refused. Trimming comes first, so "
// -x " is still refused for its dash, while a line break at the end is dropped and one in the
// middle refuses the text.
std::optional<std::u16string> UrlArgument(const std::u16string& url) {
  size_t first = 0;
  size_t end = url.size();
  while (first < end && IsBlank(url[first])) {
    ++first;
  }
  while (end > first && IsBlank(url[end - 1])) {
    --end;
  }
  std::u16string trimmed = url.substr(first, end - first);
  // A browser could read such a start as a switch.
  if (!trimmed.empty() && (trimmed.front() == u'/' || trimmed.front() == u'-')) {
    return std::nullopt;
  }
  for (char16_t c : trimmed) {
    // A quote would end the quoted argument early.
    if (c == u'"' || IsControl(c)) {
      return std::nullopt;
    }
  }
  return trimmed;
}

bool BrowserUsesWinsockDns(HANDLE driver) {
  DWORD securedDns = 0;
  // A failed query counts as secured DNS being off; the component matters only when it is on.
  return SnxDriverGetSecuredDns(driver, &securedDns) != ERROR_SUCCESS || securedDns == 0 ||
         kdw::veredi::IsVerediComponentInstalled(kSecuredDnsComponent);
}

std::u16string BrowserCommandLine(const BrowserStart& start) {
  std::u16string line = u"SandmoorBrowser.exe";
  if (const char16_t* language = BrowserLanguageCode(start.languageId)) {
    line += u" --lang=";
    line += language;
  }
  line += u" --user-data-dir=\"";
  line += kProfileFolder;
  line += u"\"";
  line += kFixedSwitches;
  if (start.useWinsockDns) {
    line += u" --use-winsock-dns";
  }
  if (start.url) {
    // Inserted without escaping, so it must have come through UrlArgument. An empty address that
    // is present still adds a pair of quotes and suppresses the first-run switch.
    line += u" \"" + *start.url + u"\"";
  } else if ((start.flags & kBrowserFirstRun) != 0) {
    line += u" --force-first-run";
  }
  return line;
}

}  // namespace sandbox
