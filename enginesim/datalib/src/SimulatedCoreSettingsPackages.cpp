// The simulated core's settings packages and lab samples. A package is a small text file naming the components
// it holds, the edition it came from and the program version that wrote it; opening one unpacks that text into
// the extraction folder, from where an import reads it back. A sample is only recorded: the journal holds every
// report field, so a test sees what the lab would have been sent.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"

namespace enginesim {
namespace {

// Writes, opens and reads back settings packages, and checks sample submissions. A package is four
// lines, the header and then mask, edition and version, which PackageText writes and ReadPackage
// expects in that order. ExportSettings writes one to the given path, OpenSettingsPackage checks
// it and writes its facts as settings.txt into the extraction folder, and ImportSettings succeeds
// if it can read that file. An import therefore needs an earlier open into the same folder, or
// such a file already there.
constexpr const char* kPackageHeader = "ZEMROCONFIG 1";
constexpr const char* kUnpackedName = "settings.txt";

// The numbers a package carries. ReadPackage fills them one after another, so after a failure some
// may be set and others still at their defaults.
struct PackageFacts {
  DWORD mask = 0;
  int32_t edition = -1;
  DWORD version = 0;
};

bool IsEmpty(LPCWSTR text) { return text == nullptr || text[0] == u'\0'; }

// Refuses null and empty paths before mapping; host is meant for use only when this returns true.
bool HostPath(LPCWSTR windowsPath, std::filesystem::path& host) {
  return !IsEmpty(windowsPath) && machine::MapWindowsPath(windowsPath, host) == ERROR_SUCCESS;
}

// Mask 5, edition 1 and version 300 give the header and then "mask=5", "edition=1" and
// "version=300", each on its own line because ReadPackage reads line by line.
std::string PackageText(const PackageFacts& facts) {
  std::ostringstream text;
  text << kPackageHeader << "\nmask=" << facts.mask << "\nedition=" << facts.edition << "\nversion=" << facts.version
       << "\n";
  return text.str();
}

// False when the file is not a package this engine wrote.
bool ReadPackage(const std::filesystem::path& file, PackageFacts& facts) {
  std::ifstream in(file);
  std::string header;
  if (!std::getline(in, header) || header != kPackageHeader) {
    return false;
  }
  std::string mask;
  std::string edition;
  std::string version;
  // All three lines must be present; anything after them is not read.
  if (!std::getline(in, mask) || !std::getline(in, edition) || !std::getline(in, version)) {
    return false;
  }
  try {
    // The value is whatever follows "=", and the key before it is not checked, so the order of the
    // lines decides what each number means. Without "=", npos + 1 wraps to 0 and the whole line is
    // parsed.
    facts.mask = static_cast<DWORD>(std::stoul(mask.substr(mask.find('=') + 1)));
    facts.edition = std::stoi(edition.substr(edition.find('=') + 1));
    facts.version = static_cast<DWORD>(std::stoul(version.substr(version.find('=') + 1)));
  } catch (const std::exception&) {
    // std::stoul and std::stoi throw on text without a number or out of range; this turns a
    // damaged file into a plain false.
    return false;
  }
  return true;
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Written text may still sit in the stream's buffer, so the flush comes before the result is
  // taken. A file that could not be opened also ends up false here.
  return static_cast<bool>(out.flush());
}

std::string Fields(DWORD count, const ZemroSubmitField* fields) {
  std::string text;
  // SubmitFile builds its argument text with this before it checks its parameters, so a null array
  // with a nonzero count must be harmless here and gives an empty text.
  for (DWORD index = 0; fields != nullptr && index < count; ++index) {
    text += (index == 0 ? "" : "; ") + CallText(fields[index].tag) + "=" + CallText(fields[index].value);
  }
  return text;
}

}  // namespace

DWORD SimulatedCore::ExportSettings(LPCWSTR packagePath, DWORD componentMask, DWORD programVersion) {
  return engine_.Call(
      "ExportSettings",
      CallText(packagePath) + ", " + std::to_string(componentMask) + ", " + std::to_string(programVersion),
      [&]() -> DWORD {
        std::filesystem::path host;
        if (!HostPath(packagePath, host)) {
          return ERROR_INVALID_PARAMETER;
        }
        // The target's folder must already exist; it is not created.
        if (!std::filesystem::is_directory(host.parent_path())) {
          return ERROR_PATH_NOT_FOUND;
        }
        const PackageFacts facts{componentMask, StateValue(engine_, kStateEdition, 1), programVersion};
        return WriteText(host, PackageText(facts)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
      });
}

DWORD SimulatedCore::OpenSettingsPackage(LPCWSTR packagePath, LPCWSTR extractionFolder, DWORD* componentMask,
                                         int32_t* editionType) {
  return engine_.Call("OpenSettingsPackage", CallText(packagePath) + ", " + CallText(extractionFolder), [&]() -> DWORD {
    std::filesystem::path package;
    std::filesystem::path folder;
    if (!HostPath(packagePath, package) || !HostPath(extractionFolder, folder) || componentMask == nullptr ||
        editionType == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    if (!std::filesystem::is_regular_file(package)) {
      return ERROR_FILE_NOT_FOUND;
    }
    PackageFacts facts;
    if (!ReadPackage(package, facts)) {
      return ERROR_BAD_FORMAT;
    }
    // Tested after the package, so a bad package with a missing folder reports ERROR_BAD_FORMAT.
    if (!std::filesystem::is_directory(folder)) {
      return ERROR_PATH_NOT_FOUND;
    }
    // The text is rebuilt from the parsed facts, so extra lines in the package are not carried
    // over. The outputs are set after this write and stay untouched on failure.
    if (!WriteText(folder / kUnpackedName, PackageText(facts))) {
      return ERROR_WRITE_FAULT;
    }
    *componentMask = facts.mask;
    *editionType = facts.edition;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::ImportSettings(LPCWSTR extractionFolder, DWORD componentMask) {
  return engine_.Call("ImportSettings", CallText(extractionFolder) + ", " + std::to_string(componentMask),
                      [&]() -> DWORD {
                        std::filesystem::path folder;
                        if (!HostPath(extractionFolder, folder)) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        PackageFacts facts;
                        // The mask argument appears in the call's text but is not compared with
                        // the package's. A missing file and a malformed one give the same error.
                        return ReadPackage(folder / kUnpackedName, facts) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
                      });
}

DWORD SimulatedCore::SubmitFile(LPCWSTR file, LPCWSTR displayName, LPCWSTR subject, DWORD kind, DWORD flags,
                                DWORD fieldCount, const ZemroSubmitField* fields) {
  return engine_.Call("SubmitFile",
                      CallText(file) + ", " + CallText(displayName) + ", " + CallText(subject) + ", " +
                          std::to_string(kind) + ", " + std::to_string(flags) + ", " + std::to_string(fieldCount) +
                          ", " + Fields(fieldCount, fields),
                      [&]() -> DWORD {
                        // An empty subject passes and only a null one is refused; the display name
                        // may be null, and a count of 0 needs no array.
                        if (IsEmpty(file) || subject == nullptr || (fieldCount != 0 && fields == nullptr)) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        // The sample itself is not opened, so a path to a missing file succeeds
                        // too.
                        return kind == 1 || kind == 2 ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
                      });
}

}  // namespace enginesim
