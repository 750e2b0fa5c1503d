/*
 * Maps a type and name to a position in the archive and swaps in the inflated bytes on first
 * lookup. One lock covers both the maps and the archive, whose read cursor is shared, so two
 * lookups never interleave their reads.
 */
#include "PackedEntries.h"

#include <utility>

namespace modules {

PackedEntries::PackedEntries(std::unique_ptr<ArchiveFile> file) : file_(std::move(file)) {}

PackedEntries::~PackedEntries() = default;

void PackedEntries::Add(const std::u16string& type, const std::u16string& name, const unz64_file_pos& position) {
  crt::MutexLock lock(lock_);
  // A later entry of the same name replaces an earlier one, as when every entry was read at load.
  types_[type][name] = Packed{.position = position, .read = std::nullopt, .unreadable = false};
}

bool PackedEntries::HasType(std::u16string_view type) {
  crt::MutexLock lock(lock_);
  return types_.find(type) != types_.end();
}

const ResourceEntry* PackedEntries::Find(std::u16string_view type, std::u16string_view name) {
  crt::MutexLock lock(lock_);
  const auto entries = types_.find(type);
  if (entries == types_.end()) {
    return nullptr;
  }
  const auto found = entries->second.find(name);
  if (found == entries->second.end()) {
    return nullptr;
  }
  Packed& packed = found->second;
  // A failure is remembered too, so a damaged entry is not inflated again on each call.
  if (!packed.read && !packed.unreadable) {
    if (auto data = file_->ReadAt(packed.position)) {
      // ReadAt appends a NUL that is not part of the resource: 10 stored bytes arrive as 11 and
      // give a size of 10.
      const auto size = static_cast<uint32_t>(data->size() - 1);
      packed.read = ResourceEntry{std::move(*data), size};
    } else {
      packed.unreadable = true;
    }
  }
  return packed.read ? &*packed.read : nullptr;
}

}  // namespace modules
