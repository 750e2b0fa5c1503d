/*
 * Maps paths between Windows and host form, checks them, and reads, replaces or deletes the files
 * behind them. IsConfined judges a path by its text and then looks for links among its folders,
 * while IsPlainFile and IsPlainFolder look at the last element itself. JSON reads go through
 * ReadTextFile and JSON writes through ReplaceTextFile, so the size limit and the refusal of links
 * apply to them too. Member, TextOf and FlagOf let callers take values from foreign JSON without
 * testing types first.
 */
#include "ProfileFiles.h"

#include <fstream>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "outsidejson/OutsideJson.h"
#include "suite/log/LogModule.h"

namespace enginesim::browsercleanup {
namespace {

namespace stdfs = std::filesystem;

constexpr DWORD kWarningLevel = 3;

// Whole parts are compared: "C:\a\..\b" splits into "C:", "a", ".." and "b" and is refused, while
// "C:\a..b" has no such part.
bool HasParentStep(const std::u16string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = path.find_first_of(u"\\/", start);
    const std::u16string_view part =
        std::u16string_view(path).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (part == u"..") {
      return true;
    }
    if (end == std::u16string::npos) {
      return false;
    }
    start = end + 1;
  }
  return false;
}

// Compares path elements, not characters: "/p/a/b" against "/p/a" gives "b" and is inside, "/p/ab"
// gives "../ab" and is not. A path counts as within itself.
bool IsWithin(const stdfs::path& inner, const stdfs::path& outer) {
  const stdfs::path relative = inner.lexically_normal().lexically_relative(outer.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

bool IsLink(const stdfs::path& host) {
  std::error_code error;
  return stdfs::is_symlink(stdfs::symlink_status(host, error));
}

}  // namespace

std::optional<stdfs::path> HostPath(const std::u16string& windowsPath) {
  stdfs::path host;
  if (windowsPath.size() < 3 || windowsPath[1] != u':' || HasParentStep(windowsPath) ||
      machine::MapWindowsPath(windowsPath, host) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return host;
}

std::optional<stdfs::path> HostPath(const std::string& windowsPathUtf8) {
  return HostPath(crt::Utf8ToUtf16(windowsPathUtf8));
}

std::string WindowsPathText(const stdfs::path& host) { return crt::Utf16ToUtf8(machine::ToWindowsPath(host)); }

bool IsConfined(const stdfs::path& host, const stdfs::path& target) {
  const stdfs::path root = machine::PrefixRoot().lexically_normal();
  const stdfs::path normal = host.lexically_normal();
  if (!(normal == target.lexically_normal() || IsWithin(normal, target)) || !IsWithin(normal, root)) {
    return false;
  }
  const stdfs::path relative = normal.lexically_relative(root);
  auto part = relative.begin();
  // The root itself and anything outside a "drive_" folder end here.
  if (part == relative.end() || part->string().rfind("drive_", 0) != 0) {
    return false;
  }
  stdfs::path walked = root / *part;
  // Each folder is tested before the next part is added. For drive_c/a/b the tests cover drive_c
  // and a; b itself may be a link, which callers must check if it matters.
  for (++part; part != relative.end(); ++part) {
    if (IsLink(walked)) {
      return false;
    }
    walked /= *part;
  }
  return true;
}

bool IsPlainFile(const stdfs::path& host) {
  std::error_code error;
  return stdfs::is_regular_file(stdfs::symlink_status(host, error));
}

bool IsPlainFolder(const stdfs::path& host) {
  std::error_code error;
  return stdfs::is_directory(stdfs::symlink_status(host, error));
}

bool RemoveConfined(const stdfs::path& host, const stdfs::path& target) {
  // Equal paths pass IsConfined, so the target folder itself needs its own refusal.
  if (!IsConfined(host, target) || host.lexically_normal() == target.lexically_normal()) {
    return false;
  }
  std::error_code error;
  stdfs::remove_all(host, error);
  return !error && !stdfs::exists(stdfs::symlink_status(host, error));
}

const Json::Value& Member(const Json::Value& value, const std::string& key) {
  // The result refers either into `value` or to this shared null, so `value` must outlive it.
  static const Json::Value none;
  return value.isObject() && value.isMember(key) ? value[key] : none;
}

std::string TextOf(const Json::Value& value) {
  return value.isString() || value.isNumeric() || value.isBool() ? value.asString() : std::string();
}

bool FlagOf(const Json::Value& value) {
  if (value.isBool() || value.isNumeric()) {
    return value.asBool();
  }
  return value.isString() && value.asString() == "true";
}

std::optional<std::string> ReadTextFile(const stdfs::path& host, uint64_t maxBytes) {
  if (!IsPlainFile(host)) {
    return std::nullopt;
  }
  std::ifstream in(host, std::ios::binary | std::ios::ate);
  // The stream is opened at its end, so its position is the size; a failed open gives -1.
  const std::streamoff size = in.tellg();
  if (!in || size < 0) {
    return std::nullopt;
  }
  if (static_cast<uint64_t>(size) > maxBytes) {
    logDebugA(kWarningLevel, "Browser profile file %s skipped as unreadable: %I64d bytes, more than %I64u",
              WindowsPathText(host).c_str(), static_cast<int64_t>(size), maxBytes);
    return std::nullopt;
  }
  // Only the size seen is read, should the file grow meanwhile.
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  // A file that shrank meanwhile yields fewer bytes, and the text is cut to those.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::optional<Json::Value> ReadJsonFile(const stdfs::path& host, uint64_t maxBytes) {
  const std::optional<std::string> text = ReadTextFile(host, maxBytes);
  if (!text) {
    return std::nullopt;
  }
  return outsidejson::ParseOutsideJson(*text);
}

bool ReplaceTextFile(const stdfs::path& host, const std::string& text) {
  if (IsLink(host)) {
    return false;
  }
  const std::u16string windowsPath = machine::ToWindowsPath(host);
  return !windowsPath.empty() && fs::ReplaceWholeFile(windowsPath, text);
}

bool ReplaceJsonFile(const stdfs::path& host, const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return ReplaceTextFile(host, Json::writeString(writer, value));
}

}  // namespace enginesim::browsercleanup
