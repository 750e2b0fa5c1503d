#pragma once

// The folder a chest scan copies its entries into: fresh for each scan, made for the user alone under the suite's
// temporary folder, and removed with everything in it when the object goes, whatever happened meanwhile.

#include <optional>
#include <string>
#include <utility>

class ChestScanFolder {
 public:
  // Nothing when no temporary name can be had or the folder cannot be made.
  static std::optional<ChestScanFolder> Make();

  ChestScanFolder(ChestScanFolder&& other) noexcept;
  ChestScanFolder& operator=(ChestScanFolder&&) = delete;
  ChestScanFolder(const ChestScanFolder&) = delete;
  ChestScanFolder& operator=(const ChestScanFolder&) = delete;
  ~ChestScanFolder();

  const std::u16string& Path() const { return path_; }

 private:
  explicit ChestScanFolder(std::u16string path) : path_(std::move(path)) {}

  std::u16string path_;
};
