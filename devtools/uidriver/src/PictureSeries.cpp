/*
 * Saves window pictures as numbered files and leaves out those that have not changed. For each
 * window the bytes of the last picture written are kept and compared with the next shot. Both the
 * number and the kept picture move on only after a successful write, so a failed shot is tried
 * again at the next call if it is still the same.
 */
#include "PictureSeries.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "crt/Utf.h"

namespace uidriver {
namespace {

constexpr size_t kMaxNamePart = 60;

// Letters, digits, '-' and '_' only, at most 60 bytes: any text makes a file name on any file system.
std::string FileNamePart(const std::u16string& text) {
  std::string part;
  for (char c : crt::Utf16ToUtf8(text)) {
    // Works on UTF-8 bytes, so a letter outside ASCII becomes one "_" per byte: "é" gives "__".
    // The result is plain ASCII, and cutting it can't split a character.
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    part += plain ? c : '_';
    if (part.size() == kMaxNamePart) {
      break;
    }
  }
  return part;
}

}  // namespace

PictureSeries::PictureSeries(std::string folder) : folder_(std::move(folder)) {}

std::vector<std::string> PictureSeries::Write(const std::vector<WindowShot>& shots) {
  std::vector<std::string> paths;
  std::error_code ignored;
  // A failure is not reported here; it shows below when the file can't be written.
  std::filesystem::create_directories(folder_, ignored);
  for (const WindowShot& shot : shots) {
    // A window seen for the first time gets an empty entry, from which any picture that is not
    // empty differs.
    std::string& last = lastPictures_[shot.window];
    if (shot.png.empty() || shot.png == last) {
      continue;
    }
    char number[16];
    // Pads to four digits and simply grows longer after 9999; the buffer has room for any 32-bit
    // number.
    std::snprintf(number, sizeof number, "%04u", written_ + 1);
    const std::string path =
        (std::filesystem::path(folder_) /
         (std::string(number) + '-' + FileNamePart(shot.className) + '-' + FileNamePart(shot.name) + ".png"))
            .string();
    std::ofstream file(path, std::ios::binary);
    if (file.write(shot.png.data(), static_cast<std::streamsize>(shot.png.size()))) {
      ++written_;
      last = shot.png;
      paths.push_back(path);
    }
  }
  return paths;
}

}  // namespace uidriver
