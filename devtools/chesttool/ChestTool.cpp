// zm-chesttool FOLDER list | add FILE [NAME=VALUE]... | extract NUMBER TARGET | delete NUMBER... | seed JSON-FILE
// Opens FOLDER (a Windows path of the machine prefix that ZM_PREFIX names) as the chest store, as the program
// opens it in safe mode, and runs one command on it. FILE and TARGET are Windows paths of the prefix too; NUMBER is
// an entry number in hexadecimal; JSON-FILE is a file of this machine. Exits with 0 or the command's error code
// (modulo 256), which it also prints on standard error.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ChestToolCommands.h"
#include "chest/store/ChestNumbers.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "shell/MachineObjects.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zm-chesttool FOLDER list | add FILE [NAME=VALUE]... | extract NUMBER TARGET | "
               "delete NUMBER... | seed JSON-FILE\n");
  return 2;
}

std::u16string Wide(const char* text) { return crt::Utf8ToUtf16(text); }

std::optional<DWORD> Number(const char* text) {
  const std::optional<DWORD> number = chestParseHex(Wide(text));
  return number && *number != 0 ? number : std::nullopt;
}

std::optional<chesttool::Values> Pairs(const std::vector<std::string>& arguments) {
  chesttool::Values values;
  for (const std::string& argument : arguments) {
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      return std::nullopt;
    }
    values.emplace_back(crt::Utf8ToUtf16(argument.substr(0, equals)), crt::Utf8ToUtf16(argument.substr(equals + 1)));
  }
  return values;
}

std::optional<std::vector<DWORD>> Numbers(const std::vector<std::string>& arguments) {
  std::vector<DWORD> numbers;
  for (const std::string& argument : arguments) {
    const std::optional<DWORD> number = Number(argument.c_str());
    if (!number) {
      return std::nullopt;
    }
    numbers.push_back(*number);
  }
  return numbers;
}

// The command's code, or nothing when its arguments are wrong.
std::optional<DWORD> Run(const std::string& command, const std::vector<std::string>& arguments) {
  if (command == "list" && arguments.empty()) {
    return chesttool::ListEntries();
  }
  if (command == "add" && !arguments.empty()) {
    const auto values = Pairs({arguments.begin() + 1, arguments.end()});
    return values ? std::optional(chesttool::AddEntry(Wide(arguments[0].c_str()), *values)) : std::nullopt;
  }
  if (command == "extract" && arguments.size() == 2) {
    const std::optional<DWORD> number = Number(arguments[0].c_str());
    return number ? std::optional(chesttool::ExtractEntry(*number, Wide(arguments[1].c_str()))) : std::nullopt;
  }
  if (command == "delete" && !arguments.empty()) {
    const auto numbers = Numbers(arguments);
    return numbers ? std::optional(chesttool::DeleteEntries(*numbers)) : std::nullopt;
  }
  if (command == "seed" && arguments.size() == 1) {
    std::ifstream file(arguments[0], std::ios::binary);
    if (!file) {
      return ERROR_FILE_NOT_FOUND;
    }
    return chesttool::SeedEntries(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return Usage();
  }
  // The change event reaches the program when it runs in the same prefix.
  shell::MachineObjects objects;
  DWORD result = chestServInit(Wide(argv[1]).c_str());
  if (result == ERROR_SUCCESS) {
    const std::optional<DWORD> answered = Run(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (!answered) {
      return Usage();
    }
    result = *answered;
  }
  if (result != ERROR_SUCCESS) {
    std::fprintf(stderr, "zm-chesttool: error %u\n", result);
  }
  return static_cast<int>(result % 256 == 0 && result != 0 ? 1 : result % 256);
}
