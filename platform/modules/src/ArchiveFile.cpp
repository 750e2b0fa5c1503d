#include "ArchiveFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace modules {

// The module's bytes, read at once: minizip seeks and reads a few times for every entry, each of which would
// otherwise be a system call.
struct ArchiveFile::Bytes {
  std::string bytes;
  uint64_t position = 0;
};

namespace {

ArchiveFile::Bytes& BytesOf(voidpf stream) { return *static_cast<ArchiveFile::Bytes*>(stream); }

voidpf OpenBytes(voidpf opaque, const void*, int) { return opaque; }

uLong ReadBytes(voidpf, voidpf stream, void* buffer, uLong size) {
  ArchiveFile::Bytes& archive = BytesOf(stream);
  const uint64_t left = archive.bytes.size() - std::min<uint64_t>(archive.position, archive.bytes.size());
  const auto count = static_cast<uLong>(std::min<uint64_t>(size, left));
  std::memcpy(buffer, archive.bytes.data() + archive.position, count);
  archive.position += count;
  return count;
}

uLong WriteBytes(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellBytes(voidpf, voidpf stream) { return BytesOf(stream).position; }

long SeekBytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveFile::Bytes& archive = BytesOf(stream);
  const uint64_t size = archive.bytes.size();
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                        : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::min<uint64_t>(archive.position, size)
                                                           : size;
  if (offset > size - base) {
    return -1;
  }
  archive.position = base + offset;
  return 0;
}

int CloseBytes(voidpf, voidpf) { return 0; }

int BytesError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def FunctionsOver(ArchiveFile::Bytes& archive) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenBytes;
  functions.zread_file = ReadBytes;
  functions.zwrite_file = WriteBytes;
  functions.ztell64_file = TellBytes;
  functions.zseek64_file = SeekBytes;
  functions.zclose_file = CloseBytes;
  functions.zerror_file = BytesError;
  functions.opaque = &archive;
  return functions;
}

// Modules up to this size are read whole; a larger one is read through its file, so that its size never becomes
// one allocation.
constexpr uint64_t kLargestReadWhole = uint64_t{64} << 20;

// Deflate expands its input at most about 1032 times, and no entry's stream is longer than its archive:
// an entry declaring more is refused before anything is read.
constexpr uint64_t kMostDeflateExpansion = 1032;
// Entries grow with what really comes out of the archive, never with what their header announces.
constexpr size_t kReadChunk = size_t{64} * 1024;

}  // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const std::string& hostPath) {
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(hostPath, error);
  if (error) {
    return nullptr;
  }
  auto bytes = std::make_unique<Bytes>();
  unzFile archive = nullptr;
  if (size > kLargestReadWhole) {
    archive = unzOpen64(hostPath.c_str());
  } else {
    std::ifstream file(hostPath, std::ios::binary);
    bytes->bytes.assign(size, '\0');
    if (!file || !file.read(bytes->bytes.data(), static_cast<std::streamsize>(size))) {
      return nullptr;
    }
    zlib_filefunc64_def functions = FunctionsOver(*bytes);
    archive = unzOpen2_64(hostPath.c_str(), &functions);
  }
  if (archive == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<ArchiveFile>(new ArchiveFile(std::move(bytes), archive, size));
}

ArchiveFile::ArchiveFile(std::unique_ptr<Bytes> bytes, unzFile archive, uint64_t size)
    : bytes_(std::move(bytes)), archive_(archive), size_(size) {}

ArchiveFile::~ArchiveFile() { unzClose(archive_); }

bool ArchiveFile::GoToFirst() { return unzGoToFirstFile(archive_) == UNZ_OK; }

bool ArchiveFile::GoToNext() { return unzGoToNextFile(archive_) == UNZ_OK; }

// The name is sized from the entry's header, so it holds exactly the bytes the archive stores.
bool ArchiveFile::ReadCurrentName(size_t longestName, unz_file_info64& info, std::string& name) {
  if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.size_filename > longestName) {
    return false;
  }
  name.assign(info.size_filename, '\0');
  return unzGetCurrentFileInfo64(archive_, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                                 0) == UNZ_OK;
}

bool ArchiveFile::DeclaresPossibleSize(const unz_file_info64& info) const {
  const uint64_t stream = std::min<uint64_t>(info.compressed_size, size_);
  return info.uncompressed_size < UINT32_MAX && info.uncompressed_size <= stream * kMostDeflateExpansion;
}

unz64_file_pos ArchiveFile::CurrentPosition() {
  unz64_file_pos position{};
  unzGetFilePos64(archive_, &position);
  return position;
}

std::optional<std::vector<uint8_t>> ArchiveFile::ReadAt(const unz64_file_pos& position) {
  unz_file_info64 info{};
  if (unzGoToFilePos64(archive_, &position) != UNZ_OK ||
      unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      !DeclaresPossibleSize(info) || unzOpenCurrentFile(archive_) != UNZ_OK) {
    return std::nullopt;
  }
  const uint64_t size = info.uncompressed_size;
  std::vector<uint8_t> data;
  // Room for the first chunk and the closing NUL: an entry of up to a chunk is read without moving.
  data.reserve(std::min<uint64_t>(size, kReadChunk) + 1);
  bool whole = true;
  while (whole && data.size() < size) {
    const size_t start = data.size();
    data.resize(start + std::min<uint64_t>(size - start, kReadChunk));
    const int count = unzReadCurrentFile(archive_, data.data() + start, static_cast<unsigned>(data.size() - start));
    whole = count > 0;
    data.resize(start + static_cast<size_t>(std::max(count, 0)));
  }
  uint8_t beyond = 0;
  whole = whole && unzReadCurrentFile(archive_, &beyond, 1) == 0;
  if (unzCloseCurrentFile(archive_) != UNZ_OK || !whole) {
    return std::nullopt;
  }
  data.push_back(0);
  return data;
}

}  // namespace modules
