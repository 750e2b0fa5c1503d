// QuembAux: the suite's elevated auxiliary program as a restore of chest entries starts it,
// "QuembAux.exe /extract=<list>" or "/extract=File:<path of a UTF-8 file holding the list>", for a machine prefix.
// The list's items, separated by CR LF, are "<ChestId in hex>:<target>;". It appends its command line and the
// desktop it started on to the simulated engine's journal (when a run keeps one), extracts each entry to its target
// through the chest service, as the restore does, journals each result, and ends with 0 when every target was
// written, else with the service's error for the first that was not (5 where it lacked the rights too).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"

namespace {

constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\journal.txt";
constexpr std::string_view kExtract = "/extract=";
constexpr std::string_view kListFile = "File:";

struct Item {
  DWORD chestId = 0;
  std::u16string target;
};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The journal exists only when the run keeps one; the program never makes it.
void Journal(const std::string& line) {
  std::filesystem::path journal;
  if (machine::MapWindowsPath(kJournal, journal) == 0 && std::filesystem::exists(journal)) {
    std::ofstream(journal, std::ios::app) << line << "\n";
  }
}

std::optional<std::string> ListText(std::string_view argument) {
  if (argument.substr(0, kListFile.size()) != kListFile) {
    return std::string(argument);
  }
  std::filesystem::path host;
  if (machine::MapWindowsPath(crt::Utf8ToUtf16(std::string(argument.substr(kListFile.size()))), host) != 0) {
    return std::nullopt;
  }
  std::ifstream file(host, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return file ? std::optional<std::string>(text.str()) : std::nullopt;
}

// "<hex>:<target>;" for each line; nothing when one of them is not.
std::optional<std::vector<Item>> Items(const std::string& list) {
  std::vector<Item> items;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos || line.back() != ';') {
      return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long chestId = std::strtoul(line.c_str(), &end, 16);
    if (end != line.c_str() + colon) {
      return std::nullopt;
    }
    items.push_back({static_cast<DWORD>(chestId), crt::Utf8ToUtf16(line.substr(colon + 1, line.size() - colon - 2))});
  }
  return items;
}

DWORD Extract(const std::vector<Item>& items) {
  HANDLE handle = nullptr;
  if (const DWORD result = chestGetHandle(nullptr, &handle); result != ERROR_SUCCESS) {
    Journal("QuembAux: no chest, error " + std::to_string(result));
    return result;
  }
  const UniqueChestHandle owned(handle);
  DWORD first = ERROR_SUCCESS;
  for (const Item& item : items) {
    const DWORD result = GetFileFromChestRpc(handle, item.chestId, item.target.c_str());
    Journal("QuembAux: entry " + std::to_string(item.chestId) + " to " + crt::Utf16ToUtf8(item.target) + ": " +
            (result == ERROR_SUCCESS ? std::string("written") : "error " + std::to_string(result)));
    first = first == ERROR_SUCCESS ? result : first;
  }
  return first;
}

// An exit status keeps 8 bits: an error beyond them must not read as success.
int ExitCodeOf(DWORD result) { return result <= 255 ? static_cast<int>(result) : static_cast<int>(ERROR_GEN_FAILURE); }

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine = "QuembAux";
  for (int at = 1; at < argc; ++at) {
    commandLine += " " + std::string(argv[at]);
  }
  Journal(commandLine + " | desktop " + Variable("ZM_DESKTOP"));
  const std::string_view argument = argc == 2 ? std::string_view(argv[1]) : std::string_view();
  if (argument.substr(0, kExtract.size()) != kExtract) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<std::string> list = ListText(argument.substr(kExtract.size()));
  if (!list) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::optional<std::vector<Item>> items = Items(*list);
  if (!items) {
    return ERROR_INVALID_PARAMETER;
  }
  return ExitCodeOf(Extract(*items));
}
