#pragma once

// The folder a settings package is unpacked into for one import: made fresh under the user's temporary folder
// for the user alone, its name starting "Zemro.Import", and removed with everything in it when it goes.

#include <filesystem>
#include <string>

namespace settings {

class ImportFolder {
 public:
  ImportFolder() = default;
  ~ImportFolder();
  ImportFolder(const ImportFolder&) = delete;
  ImportFolder& operator=(const ImportFolder&) = delete;

  // False when no folder could be made; a folder made before is removed first.
  bool Create();
  void Remove();

  // With its trailing separator; empty without a folder.
  const std::u16string& WindowsPath() const { return windowsPath_; }

 private:
  std::filesystem::path host_;
  std::u16string windowsPath_;
};

}  // namespace settings
