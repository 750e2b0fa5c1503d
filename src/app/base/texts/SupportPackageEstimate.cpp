/*
 * Builds the estimate sentence from four settings. They are read once into a set of flags, from
 * which the size word and the hint are chosen separately and put into a format text of the
 * language module. The result describes the choices only; nothing on disk is measured.
 */
#include "app/base/texts/SupportPackageEstimate.h"

#include <cstdint>

#include "crt/Format.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr UINT kFullDumpsSize = 61216;
constexpr UINT kSystemLogSize = 61217;
constexpr UINT kMinidumpsSize = 61218;
constexpr UINT kSystemInfoSize = 61219;
constexpr UINT kDumpsHint = 61220;
constexpr UINT kLogsHint = 61221;
constexpr UINT kEstimateFormat = 61225;

struct SupportChoices {
  bool systemInfo = false;
  bool systemLog = false;
  bool minidumps = false;
  bool fullDumps = false;
};

bool IsChosen(IZemroCore* core, LPCWSTR url) {
  int32_t value = 0;
  // Any status other than 0 counts as a failed read.
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    return false;
  }
  return value != 0;
}

SupportChoices ReadChoices(IZemroCore* core) {
  SupportChoices choices;
  choices.systemInfo = IsChosen(core, settings_keys::kSupportSystemInfo);
  choices.systemLog = IsChosen(core, settings_keys::kSupportSystemLog);
  choices.minidumps = IsChosen(core, settings_keys::kSupportMinidumps);
  // The setting's name is spelled so in the engine's definitions.
  choices.fullDumps = IsChosen(core, settings_keys::kSupportFullDumps);
  return choices;
}

// The order of the tests is the ranking, and the first match wins: minidumps together with the
// system log give string 61218. With nothing chosen the word is empty.
std::u16string SizeWord(const SupportChoices& choices) {
  if (choices.fullDumps) {
    return htmlui::LanguageString(kFullDumpsSize);
  }
  if (choices.minidumps) {
    return htmlui::LanguageString(kMinidumpsSize);
  }
  if (choices.systemLog) {
    return htmlui::LanguageString(kSystemLogSize);
  }
  if (choices.systemInfo) {
    return htmlui::LanguageString(kSystemInfoSize);
  }
  return {};
}

// Either kind of dump outranks logs and system information, so mixed choices show the dumps hint.
std::u16string Hint(const SupportChoices& choices) {
  if (choices.fullDumps || choices.minidumps) {
    return htmlui::LanguageString(kDumpsHint);
  }
  if (choices.systemLog || choices.systemInfo) {
    return htmlui::LanguageString(kLogsHint);
  }
  return {};
}

}  // namespace

std::u16string EstimateSupportPackageSize(IZemroCore* core) {
  const SupportChoices choices = ReadChoices(core);
  // The format text must take two strings, size word first and hint second. Temporaries behind
  // these pointers live until the whole call ends.
  return crt::FormatW(htmlui::LanguageString(kEstimateFormat).c_str(), SizeWord(choices).c_str(),
                      Hint(choices).c_str());
}
