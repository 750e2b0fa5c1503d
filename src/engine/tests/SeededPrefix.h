#pragma once

// A fresh machine prefix for one test, made from the seed of a fresh installation, with fixed GUIDs.
// The stand-in installer and the simulated data library can be put into it.

#include <filesystem>
#include <string>

#include "machine/TemporaryPrefix.h"

namespace enginetest {

inline constexpr const char16_t* kInstallationGuid = u"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
inline constexpr const char16_t* kPersistentGuid = u"11223344-5566-4778-8899-aabbccddeeff";
inline constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
inline constexpr const char16_t* kSetupFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";
inline constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

class SeededPrefix {
 public:
  SeededPrefix();

  const std::filesystem::path& Root() const { return prefix_.Root(); }
  // The host path of a Windows path in the prefix.
  std::filesystem::path Host(const std::u16string& windowsPath) const;

  void Write(const std::u16string& windowsPath, const std::string& bytes) const;
  std::string Read(const std::u16string& windowsPath) const;
  bool Exists(const std::u16string& windowsPath) const;
  void Remove(const std::u16string& windowsPath) const;

  // veredi.exe in the setup folder.
  void InstallStandInInstaller() const;
  // The runs the stand-in recorded, one "run:<arguments>" line each.
  std::string InstallerRuns() const;

  // Copies the shared library into the program folder under `fileName` and answers its Windows path.
  std::u16string InstallDataLibrary(const std::filesystem::path& library, const std::u16string& fileName) const;

 private:
  machine::TemporaryPrefix prefix_;
};

}  // namespace enginetest
