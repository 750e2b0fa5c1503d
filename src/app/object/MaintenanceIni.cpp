// One value of a page into one of the two INI files of the suite's data folder. The page names section, key and
// value; a bracket, an equals sign or a line break in them would write other sections and keys than the page
// shows, so only plain names and one-line values are written.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/object/MaintenanceCommands.h"
#include "engine/PathHelpers.h"
#include "engine/ProductEnvironment.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"

namespace app {
namespace {

constexpr DWORD kWarningLevel = 3;

struct IniFileName {
  std::u16string_view word;
  std::u16string_view file;
};
constexpr std::array<IniFileName, 2> kIniFiles{{{u"stats", u"Stats.ini"}, {u"offers", u"Offers.ini"}}};

bool IsNameCharacter(char16_t character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
         (character >= u'0' && character <= u'9') || character == u'_' || character == u'.' || character == u'-';
}

// Empty for a word other than the two files'.
std::u16string_view IniFileOf(std::u16string_view word) {
  for (const IniFileName& known : kIniFiles) {
    if (known.word == word) {
      return known.file;
    }
  }
  return {};
}

// Why the parameters may not be written; null when they may.
const char* RefusalReason(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
  if (!IsIniName(section)) {
    return "the section may hold only letters, digits, \"_\", \".\" and \"-\"";
  }
  if (!IsIniName(key)) {
    return "the key may hold only letters, digits, \"_\", \".\" and \"-\"";
  }
  return IsIniValue(value) ? nullptr : "the value may not hold a line break";
}

}  // namespace

bool IsIniName(std::u16string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

bool IsIniValue(std::u16string_view value) { return value.find_first_of(u"\r\n") == std::u16string_view::npos; }

void WriteIni(ZmAppContext&, ZmHtm_Command& command) {
  ProductEnvironment environment;
  const ParamMap& parameters = command.Params();
  if (!environment.Load() || !parameters.Has(u"file") || !parameters.Has(u"section") || !parameters.Has(u"key") ||
      !parameters.Has(u"value")) {
    return;
  }
  const std::u16string_view file = IniFileOf(parameters.Get(u"file"));
  if (file.empty()) {
    return;
  }
  const std::u16string section = parameters.Get(u"section");
  const std::u16string key = parameters.Get(u"key");
  const std::u16string value = parameters.Get(u"value");
  if (const char* reason = RefusalReason(section, key, value)) {
    logDebugA(kWarningLevel, "write_ini: nothing written, %s", reason);
    return;
  }
  const std::u16string path = PathCombine(environment.dataFolder, file);
  kdw::settings::SetPropertyToCustomFile(path.c_str(), section.c_str(), key.c_str(), value.c_str());
}

}  // namespace app
