/*
 * Holds sections of key=value text in memory and mirrors them to one file that other processes may
 * replace. Reads and writes first compare the file's stat data with the version last seen and
 * parse again only when it differs. A write takes a lock, refreshes, changes the map, writes the
 * whole store to a temporary file and renames it into place, undoing the map change if that fails.
 * Names and values are percent-escaped so that they fit on one line. Without a file the store
 * lives in memory alone.
 */
#include "suite/settings/StoreFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "machine/FileLock.h"
#include "machine/UniqueFd.h"
#include "suite/log/LogModule.h"
#include "suite/settings/BackgroundSync.h"
#include "win32/UserReport.h"

namespace suite::settings {
namespace {

constexpr std::string_view kAlwaysEscaped = "%\r\n";
// Names also escape the characters that give a line its shape. Key "[a" with value "b]" would
// otherwise be written as "[a=b]" and read back as a section; escaped it is "%5Ba=b]". Values can
// keep a plain '=' because Read splits at the first one.
constexpr std::string_view kEscapedInNames = "%\r\n=[]";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr DWORD kWarningLevel = 3;

// Stores may hold long values: plain runs are copied whole, not character by character.
std::string Escape(std::string_view text, std::string_view escaped) {
  std::string result;
  result.reserve(text.size());
  size_t plain = 0;
  for (size_t at = text.find_first_of(escaped); at != std::string_view::npos; at = text.find_first_of(escaped, plain)) {
    // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too. '%'
    // is 0x25 and becomes "%25".
    const auto byte = static_cast<unsigned char>(text[at]);
    result.append(text.substr(plain, at - plain));
    result += '%';
    result += kHexDigits[byte >> 4];
    result += kHexDigits[byte & 0x0F];
    plain = at + 1;
  }
  result.append(text.substr(plain));
  return result;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// A '%' without two hex digits after it stays as it is, so a hand-written "100%" reads as "100%".
// Decoded text is not scanned again: "%2541" gives "%41", not "A".
std::string Unescape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  size_t plain = 0;
  for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    if (at + 2 < text.size() && HexValue(text[at + 1]) >= 0 && HexValue(text[at + 2]) >= 0) {
      result.append(text.substr(plain, at - plain));
      result += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      plain = at + 3;
      at += 2;
    }
  }
  result.append(text.substr(plain));
  return result;
}

// Lines the store never writes: a value before any section, or text that is neither a section nor a value
// (a file cut short or written over by something else). They are skipped, and said so once per version read.
class Damage {
 public:
  // Blank lines are not damage, since Write itself puts one after each section. Only the first bad
  // line is kept for the message, cut to kShownLength bytes and with NUL bytes shown as spaces.
  void Note(size_t number, const std::string& line) {
    if (line.empty()) {
      return;
    }
    if (count_++ == 0) {
      first_ = number;
      firstText_ = line.substr(0, kShownLength);
      std::replace(firstText_.begin(), firstText_.end(), '\0', ' ');
    }
  }
  void Report(const std::filesystem::path& file) const {
    if (count_ == 0) {
      return;
    }
    win32::ReportToUser("settings: the store file \"" + file.string() + "\" is damaged: " + std::to_string(count_) +
                        " line(s) hold no section and no key=value, the first line " + std::to_string(first_) + " (\"" +
                        firstText_ + "\"); they are skipped");
  }

 private:
  static constexpr size_t kShownLength = 40;
  size_t count_ = 0;
  size_t first_ = 0;
  std::string firstText_;
};

}  // namespace

bool IgnoreAsciiCaseLess::operator()(const std::string& left, const std::string& right) const {
  return crt::CompareIgnoreAsciiCase(left, right) < 0;
}

// Without a sync, Write flushes the file itself before the rename; with one, the flush is handed
// over after the rename.
StoreFile::StoreFile(std::optional<std::filesystem::path> file, BackgroundSync* sync)
    : file_(std::move(file)), sync_(sync) {
  RefreshIfChanged();
}

std::optional<std::string> StoreFile::Get(const std::string& section, const std::string& key) {
  RefreshIfChanged();
  const auto values = sections_.find(section);
  if (values == sections_.end()) {
    return std::nullopt;
  }
  const auto value = values->second.find(key);
  if (value == values->second.end()) {
    return std::nullopt;
  }
  return value->second;
}

// The lock is held until return, so the refresh, the change, the rename and the new version stamp
// form one step for writers that go through Set. Refreshing under the lock keeps values another
// writer has just stored from being overwritten with old ones.
DWORD StoreFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  std::optional<machine::FileLock> lock;
  if (file_) {
    std::error_code error;
    std::filesystem::create_directories(file_->parent_path(), error);
    int lockError = 0;
    // The lock sits on a neighbouring path because the store file itself is replaced by each
    // write.
    lock = machine::FileLock::Acquire(file_->string() + ".lock", machine::LockMode::Exclusive, lockError);
    if (!lock) {
      return ERROR_CANTWRITE;
    }
    RefreshIfChanged();
    if (damaged_ && !MoveDamagedAside()) {
      return ERROR_CANTWRITE;
    }
  }
  // Changed in place and put back on failure: a copy of a large store for every write costs as much as a parse.
  const auto [values, newSection] = sections_.try_emplace(section);
  const auto [stored, newKey] = values->second.try_emplace(key);
  // The newKey test matters for empty values: a key just added already holds "", which would equal
  // the value and return before anything was written.
  if (!newKey && stored->second == value) {
    return ERROR_SUCCESS;
  }
  std::string previous = std::exchange(stored->second, value);
  if (Write()) {
    // Records the file just written as seen, so the next Get does not parse the store's own write.
    version_ = CurrentVersion();
    return ERROR_SUCCESS;
  }
  // The file still has its old content here, so the map goes back to match it. A new section holds
  // nothing but the new key and is removed as well.
  if (newKey) {
    values->second.erase(stored);
  } else {
    stored->second = std::move(previous);
  }
  if (newSection) {
    sections_.erase(values);
  }
  return ERROR_CANTWRITE;
}

// No value means either a store without a file or a file that cannot be examined, such as one not
// created yet.
std::optional<StoreFile::Version> StoreFile::CurrentVersion() const {
  struct stat status {};
  if (!file_ || ::stat(file_->c_str(), &status) != 0) {
    return std::nullopt;
  }
  return Version{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// Every write replaces the file, so one stat answers whether another version took its place since the last read.
void StoreFile::RefreshIfChanged() {
  if (!file_) {
    return;
  }
  const std::optional<Version> current = CurrentVersion();
  if (current == version_) {
    return;
  }
  // The version is taken before reading. If the file is replaced between the two, the next call
  // sees a different version and parses again, rather than keeping old values under a new stamp.
  version_ = current;
  sections_.clear();
  // A file of exactly kLargestStoreBytes is still read; one byte more marks it damaged and leaves
  // the store empty until the file changes or Set moves it aside.
  damaged_ = current && static_cast<uint64_t>(current->size) > kLargestStoreBytes;
  if (damaged_) {
    logDebugA(kWarningLevel, "Settings store %s is damaged: %I64d bytes, more than %I64u; its values are not read",
              file_->c_str(), static_cast<int64_t>(current->size), kLargestStoreBytes);
  } else if (current) {
    Read();
  }
}

// Called with the lock held and sections_ already empty. Clearing version_ matches the file's
// absence, so a refresh before the next successful write finds nothing new.
bool StoreFile::MoveDamagedAside() {
  std::filesystem::path aside = *file_;
  aside += ".damaged";
  std::error_code error;
  std::filesystem::rename(*file_, aside, error);
  if (error) {
    logDebugA(kWarningLevel, "Settings store %s is damaged and cannot be moved aside: %s", file_->c_str(),
              error.message().c_str());
    return false;
  }
  logDebugA(kWarningLevel, "Settings store %s was damaged: moved to %s, the store starts anew", file_->c_str(),
            aside.c_str());
  damaged_ = false;
  version_ = std::nullopt;
  return true;
}

void StoreFile::Read() {
  ++parses_;
  std::ifstream in(*file_, std::ios::binary);
  std::string line;
  Values* current = nullptr;
  Damage damage;
  for (size_t number = 1; std::getline(in, line); ++number) {
    // Drops the '\r' of a CRLF ending. A '\r' that belongs to a value was written as "%0D" and is
    // not touched.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']' && line.find('\0') == std::string::npos) {
      // A section that appears twice is continued, not replaced, and for a repeated key the later
      // value wins.
      current = &sections_[Unescape(std::string_view(line).substr(1, line.size() - 2))];
      continue;
    }
    const size_t equals = line.find('=');
    if (current == nullptr || equals == std::string::npos || line.find('\0') != std::string::npos) {
      damage.Note(number, line);
      continue;
    }
    (*current)[Unescape(std::string_view(line).substr(0, equals))] =
        Unescape(std::string_view(line).substr(equals + 1));
  }
  damage.Report(*file_);
}

bool StoreFile::Write() const {
  if (!file_) {
    return true;
  }
  std::ostringstream text;
  for (const auto& [section, values] : sections_) {
    text << "[" << Escape(section, kEscapedInNames) << "]\n";
    for (const auto& [key, value] : values) {
      text << Escape(key, kEscapedInNames) << "=" << Escape(value, kAlwaysEscaped) << "\n";
    }
    text << "\n";
  }
  std::error_code error;
  std::filesystem::path temporary = *file_;
  temporary += ".new";
  const std::string bytes = text.str();
  // Checked before anything is opened: a larger file would count as damaged at the next read, and
  // its values would be lost to the store.
  if (bytes.size() > kLargestStoreBytes) {
    logDebugA(kWarningLevel, "Settings store %s not written: %I64u bytes, more than %I64u", file_->c_str(),
              static_cast<uint64_t>(bytes.size()), kLargestStoreBytes);
    return false;
  }
  {
    const machine::UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.IsValid()) {
      return false;
    }
    // A short write counts as failure, so a cut-off temporary file is removed instead of taking
    // the store's place.
    if (::write(out.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (sync_ == nullptr && ::fsync(out.Get()) != 0)) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // The rename swaps the whole file at once, so a reader opens either the old content or the new,
  // not a half-written mix.
  std::filesystem::rename(temporary, *file_, error);
  if (!error) {
    if (sync_ != nullptr) {
      sync_->Add(*file_);
    }
    return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace suite::settings
