#include "engine/IniFile.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "engine/EngineErrors.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "win32/KernelObject.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

void AppendSection(std::u16string& text, const std::u16string& path, const IniSection& section) {
  text.append(kLineEnd).append(u"[").append(path).append(u"]").append(kLineEnd);
  for (const auto& [key, value] : section.values()) text.append(key).append(u"=").append(value).append(kLineEnd);
  for (const auto& [name, child] : section.children()) AppendSection(text, path + u"." + name, child);
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OpenedFile = std::unique_ptr<void, HandleCloser>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kWholeFile = 0xFFFFFFFF;

OpenedFile OpenFile(const std::u16string& path, DWORD access, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return OpenedFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Readers and writers of a document wait for each other over the whole file, in every process.
class LockedFile {
 public:
  LockedFile(OpenedFile file, bool created, bool exclusive) : file_(std::move(file)), created_(created) {
    OVERLAPPED fromStart;
    locked_ = LockFileEx(file_.get(), exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, kWholeFile, 0, &fromStart) != FALSE;
  }
  ~LockedFile() {
    if (!locked_) return;
    OVERLAPPED fromStart;
    UnlockFileEx(file_.get(), 0, kWholeFile, 0, &fromStart);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool locked() const { return locked_; }
  // Whether opening the file created it.
  bool created() const { return created_; }
  HANDLE get() const { return file_.get(); }

 private:
  OpenedFile file_;
  bool created_;
  bool locked_ = false;
};

bool SameFile(HANDLE first, HANDLE second) {
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  return GetFileInformationByHandle(first, &one) && GetFileInformationByHandle(second, &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

bool StillNamedBy(HANDLE file, const std::u16string& path) {
  const OpenedFile named = OpenFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
  return named && SameFile(file, named.get());
}

// A writer replaces the document by renaming a new file over it, so a lock granted on the file opened
// before that rename guards nothing: the file the path names is opened and locked again.
std::unique_ptr<LockedFile> OpenLocked(const std::u16string& path, DWORD access, DWORD disposition, bool exclusive) {
  for (;;) {
    OpenedFile file = OpenFile(path, access, disposition);
    if (!file) return nullptr;
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    auto locked = std::make_unique<LockedFile>(std::move(file), created, exclusive);
    if (!locked->locked()) return nullptr;
    if (StillNamedBy(locked->get(), path)) return locked;
  }
}

std::optional<std::string> ReadWholeFile(HANDLE file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return std::nullopt;
  if (size.QuadPart >= (LONGLONG{1} << 32)) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file, bytes.data() + done, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    done += read;
  }
  bytes.resize(done);
  return bytes;
}

bool WriteWholeFile(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(file, bytes.data() + done, wanted, &written, nullptr)) return false;
    if (written == 0) return Fail(ERROR_WRITE_FAULT);
    done += written;
  }
  return SetEndOfFile(file) != FALSE;
}

bool DiscardAfterFailure(const std::u16string& file) {
  const DWORD error = GetLastError();
  DeleteFileW(file.c_str());
  return Fail(error);
}

// Called under the document's exclusive lock, so the temporary file is this writer's alone (one left by a
// killed writer is removed first). Until the rename the old document stays whole under its name.
bool ReplaceContents(const std::u16string& path, const std::string& bytes) {
  const std::u16string temporary = path + u".new";
  DeleteFileW(temporary.c_str());
  {
    const OpenedFile file = OpenFile(temporary, FILE_WRITE_DATA, CREATE_NEW);
    if (!file) return false;
    if (!WriteWholeFile(file.get(), bytes) || !FlushFileBuffers(file.get())) return DiscardAfterFailure(temporary);
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return DiscardAfterFailure(temporary);
  }
  return true;
}

}  // namespace

void IniFile::Clear() {
  root_.Clear();
  encoding_ = engine::IniEncoding::kUtf16LittleEndian;
}

void IniFile::Parse(std::string_view bytes) {
  Clear();
  const engine::DecodedIniText decoded = engine::DecodeIniBytes(bytes);
  encoding_ = decoded.encoding;
  const std::u16string_view text = decoded.text;
  IniSection* current = nullptr;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(u'\n', start), text.size());
    std::u16string_view line = text.substr(start, end - start);
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    ParseLine(line, current);
    start = end + 1;
  }
}

void IniFile::ParseLine(std::u16string_view line, IniSection*& current) {
  if (line.empty() || line.front() == u';' || line.front() == u'#') return;
  if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
    current = &root_.GetSection(line.substr(1, line.size() - 2));
    return;
  }
  const size_t equals = line.find(u'=');
  if (current == nullptr || equals == std::u16string_view::npos) return;
  current->SetValue(line.substr(0, equals), line.substr(equals + 1));
}

std::optional<std::string> IniFile::Serialize() const {
  if (!engine::IsKnownIniEncoding(encoding_)) return std::nullopt;
  std::u16string text;
  for (const auto& [name, section] : root_.children()) AppendSection(text, name, section);
  return engine::EncodeIniText(text, encoding_);
}

bool IniFile::Load(const std::u16string& path) {
  const auto file = OpenLocked(path, FILE_READ_DATA, OPEN_EXISTING, false);
  if (!file) return false;
  const std::optional<std::string> bytes = ReadWholeFile(file->get());
  if (!bytes) return false;
  Parse(*bytes);
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool IniFile::Save(const std::u16string& path) const {
  const std::optional<std::string> bytes = Serialize();
  if (!bytes) return Fail(ERROR_INVALID_PARAMETER);
  const auto current = OpenLocked(path, FILE_WRITE_DATA, OPEN_ALWAYS, true);
  if (!current) return false;
  // A first save that fails leaves no empty document behind for readers to take as a valid one.
  if (!ReplaceContents(path, *bytes)) return current->created() ? DiscardAfterFailure(path) : false;
  SetLastError(ERROR_SUCCESS);
  return true;
}

std::u16string ReadIniValue(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) {
  SetLastError(ERROR_SUCCESS);
  IniFile document;
  if (!document.Load(path)) return std::u16string(defaultValue);
  return document.GetSection(section).GetValue(key, defaultValue);
}
