#pragma once

#include <filesystem>
#include <optional>

namespace webview::chromium {

// A fresh folder under the system's temporary folder, removed with everything in it when its owner ends.
class ScratchFolder {
 public:
  // None when no folder could be made.
  static std::optional<ScratchFolder> Make();
  ~ScratchFolder();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) = delete;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
};

}  // namespace webview::chromium
