/*
 * Keeps the entries in a map and mirrors them in one file: kMagic, then for each entry the URL's
 * size, the URL in UTF-8, the expiry, the data's size and the data, with numbers in the machine's
 * byte order. Open loads the file, Read answers from memory, and Write saves the whole map again.
 * These three take the mutex; LoadFile and SaveFile rely on their caller holding it.
 */
#include "suite/RemoteCacheStore.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"

namespace suite {
namespace {

constexpr std::string_view kMagic = "ZMRC1\n";

// Steps through bytes it does not own. The position never passes the end, so the subtraction in
// the checks cannot wrap, and a take that fails moves nothing.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Take(void* out, size_t count) {
    if (bytes_.size() - position_ < count) {
      return false;
    }
    std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return true;
  }
  bool TakeText(size_t count, std::string& out) {
    // Checked before the copy, so a damaged size field cannot cause a huge allocation.
    if (bytes_.size() - position_ < count) {
      return false;
    }
    out.assign(bytes_.substr(position_, count));
    position_ += count;
    return true;
  }
  bool AtEnd() const { return position_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

// Writes the raw bytes of the value, so its width must match what LoadFile takes; that is why
// sizes are cast to uint32_t.
template <typename T>
void Append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

DWORD RemoteCacheStore::Open(std::u16string_view windowsPath) {
  std::lock_guard lock(mutex_);
  const DWORD mapped = machine::MapWindowsPath(windowsPath, file_);
  if (mapped != ERROR_SUCCESS) {
    return mapped;
  }
  // SaveFile does not create folders, so a missing one is reported here rather than at the first
  // write.
  if (!std::filesystem::is_directory(file_.parent_path())) {
    return ERROR_PATH_NOT_FOUND;
  }
  LoadFile();
  return ERROR_SUCCESS;
}

void RemoteCacheStore::LoadFile() {
  std::ifstream in(file_, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!std::string_view(bytes).starts_with(kMagic)) {
    return;
  }
  Reader reader(std::string_view(bytes).substr(kMagic.size()));
  // Collected aside and moved in only after the last entry has been read, so a file cut short
  // yields no entries instead of some of them.
  std::map<std::u16string, Entry> entries;
  while (!reader.AtEnd()) {
    uint32_t urlSize = 0;
    uint32_t dataSize = 0;
    std::string url;
    std::string data;
    Entry entry;
    if (!reader.Take(&urlSize, sizeof urlSize) || !reader.TakeText(urlSize, url) ||
        !reader.Take(&entry.expiry, sizeof entry.expiry) || !reader.Take(&dataSize, sizeof dataSize) ||
        !reader.TakeText(dataSize, data)) {
      return;
    }
    entry.data.assign(data.begin(), data.end());
    entries[crt::Utf8ToUtf16(url)] = std::move(entry);
  }
  entries_ = std::move(entries);
}

DWORD RemoteCacheStore::SaveFile() const {
  std::string bytes(kMagic);
  for (const auto& [url, entry] : entries_) {
    const std::string narrowUrl = crt::Utf16ToUtf8(url);
    Append(bytes, static_cast<uint32_t>(narrowUrl.size()));
    bytes += narrowUrl;
    Append(bytes, entry.expiry);
    Append(bytes, static_cast<uint32_t>(entry.data.size()));
    bytes.append(entry.data.begin(), entry.data.end());
  }
  // Kept beside the real file, so the rename stays within one file system and replaces the old
  // file in one step.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The flush brings write errors out before the rename; otherwise an incomplete file could
    // replace a good one.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      return ERROR_WRITE_FAULT;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file_, error);
  return error ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
}

DWORD RemoteCacheStore::Read(std::u16string_view url, BYTE* buffer, DWORD* size) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(std::u16string(url));
  if (found == entries_.end()) {
    return ERROR_NO_MORE_ITEMS;
  }
  // An entry whose expiry equals the present moment has already expired. Here, as for an unknown
  // URL, `*size` is left alone.
  if (found->second.expiry <= crt::CurrentClock().SystemFileTime()) {
    return ERROR_CONTEXT_EXPIRED;
  }
  const std::vector<BYTE>& data = found->second.data;
  // The caller's capacity must be read before the same variable receives the entry's size.
  const DWORD available = *size;
  *size = static_cast<DWORD>(data.size());
  // An empty entry succeeds even without a buffer.
  if (data.empty()) {
    return ERROR_SUCCESS;
  }
  if (buffer == nullptr || available < data.size()) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

DWORD RemoteCacheStore::Write(std::u16string_view url, const BYTE* data, DWORD size, uint64_t expiry) {
  std::lock_guard lock(mutex_);
  // The time is taken once for the whole sweep. The sweep comes before the insertion, so an entry
  // written with a past expiry is still stored and goes with the next write.
  std::erase_if(entries_,
                [now = crt::CurrentClock().SystemFileTime()](const auto& item) { return item.second.expiry <= now; });
  Entry& entry = entries_[std::u16string(url)];
  entry.expiry = expiry;
  entry.data.assign(data, data + size);
  // If saving fails, the entry stays in memory and can be read; the next write that succeeds saves
  // it too.
  return SaveFile();
}

}  // namespace suite
