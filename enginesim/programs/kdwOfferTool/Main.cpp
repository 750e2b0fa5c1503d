// kdwOfferTool: the partners' offer tool as the suite starts it, "kdwOfferTool.exe -<operation> [options]", for a
// machine prefix. It decides and installs nothing: it appends its command line and the desktop it was started on to
// the simulated engine's journal file (when a run keeps one), then does what the engine's state scripted for the
// operation word, which the engine hands over in the prefix's registry (enginesim/datalib's OfferToolRuns.h): it
// writes the scripted "key=value" pairs into its product's section of "Offers.ini" in its own folder, puts the scripted
// percentage into the shared memory "Global\KdwOfferToolFileMapping" (first 4 bytes), and ends with the scripted exit
// code.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Profile.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "shell/MachineObjects.h"
#include "win32/FileMapping.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr const char16_t* kScriptKey = u"Software\\ZEMRO Software\\enginesim\\OfferTool\\";
constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";
constexpr const char16_t* kProgressMapping = u"Global\\KdwOfferToolFileMapping";

std::optional<std::u16string> ScriptValue(const std::u16string& word, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kScriptKey + word).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<char16_t> text(4096);
  DWORD type = 0;
  DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(char16_t));
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  return std::u16string(text.data());
}

int ScriptNumber(const std::u16string& word, const char16_t* name) {
  return std::atoi(crt::Utf16ToUtf8(ScriptValue(word, name).value_or(u"0")).c_str());
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The journal exists only when the run keeps one; the tool never makes it. The line names the desktop the tool
// was started on, as the project's other outside programs do.
void Journal(const std::string& commandLine) {
  std::filesystem::path journal;
  if (machine::MapWindowsPath(kJournal, journal) == 0 && std::filesystem::exists(journal)) {
    std::ofstream(journal, std::ios::app)
        << "kdwOfferTool " << commandLine << " | desktop " << Variable("ZM_DESKTOP") << "\n";
  }
}

std::u16string ProductSection(const std::u16string& word) {
  if (word.find(u"Chrome") != std::u16string::npos || word == u"setReactivation") {
    return u"GoogleChrome";
  }
  return word.find(u"GToolbar") != std::u16string::npos ? u"GoogleToolbar" : u"Dropbox";
}

void WriteOffers(const std::u16string& word, const std::u16string& pairs) {
  const char* image = std::getenv("ZM_IMAGE_PATH");
  const std::u16string path = crt::Utf8ToUtf16(image != nullptr ? image : "");
  const std::u16string offers = path.substr(0, path.rfind(u'\\') + 1) + u"Offers.ini";
  size_t start = 0;
  while (start < pairs.size()) {
    const size_t end = std::min(pairs.find(u';', start), pairs.size());
    const std::u16string pair = pairs.substr(start, end - start);
    if (const size_t equals = pair.find(u'='); equals != std::u16string::npos) {
      WritePrivateProfileStringW(ProductSection(word).c_str(), pair.substr(0, equals).c_str(),
                                 pair.substr(equals + 1).c_str(), offers.c_str());
    }
    start = end + 1;
  }
}

// Left for whoever holds the shared memory while the tool runs; it goes with the last holder.
void ReportProgress(uint32_t percent) {
  const win32::UniqueHandle mapping(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof percent, kProgressMapping));
  void* view = mapping ? MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof percent) : nullptr;
  if (view != nullptr) {
    std::memcpy(view, &percent, sizeof percent);
    UnmapViewOfFile(view);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int at = 1; at < argc; ++at) {
    commandLine += (at > 1 ? " " : "") + std::string(argv[at]);
  }
  Journal(commandLine);
  if (argc < 2 || argv[1][0] != '-') {
    return 87;  // no operation word
  }
  const shell::MachineObjects machine;
  const std::u16string word = crt::Utf8ToUtf16(argv[1] + 1);
  if (const std::optional<std::u16string> pairs = ScriptValue(word, u"Offers")) {
    WriteOffers(word, *pairs);
  }
  if (ScriptValue(word, u"Progress")) {
    ReportProgress(static_cast<uint32_t>(ScriptNumber(word, u"Progress")));
  }
  return ScriptNumber(word, u"ExitCode");
}
