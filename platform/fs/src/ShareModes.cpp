/*
 * Keeps one process-wide multimap from file identity to the claims of open handles, and decides
 * whether one more open fits beside them. An opener holds the table, asks Admits, opens the file
 * and calls Register; the registration it gets back removes the entry when it ends.
 */
#include "ShareModes.h"

#include <utility>

#include "fs/Files.h"

namespace fs {
namespace {

bool Shares(DWORD share, const ShareClaim& claim) {
  return (!claim.reads || (share & FILE_SHARE_READ) != 0) && (!claim.writes || (share & FILE_SHARE_WRITE) != 0);
}

}  // namespace

ShareTable& ShareTable::Instance() {
  // Never destroyed: handles still open at exit drop their claims after static destruction.
  static auto* const table = new ShareTable();
  return *table;
}

bool ShareTable::Admits(const FileIdentity& file, const ShareClaim& claim) const {
  if (!claim.reads && !claim.writes) {
    return true;
  }
  const auto [first, last] = claims_.equal_range(file);
  for (auto open = first; open != last; ++open) {
    // Both directions must pass: a reader that shares only reads refuses a new writer, however
    // much the writer shares.
    if (!Shares(open->second.share, claim) || !Shares(claim.share, open->second)) {
      return false;
    }
  }
  return true;
}

ShareRegistration ShareTable::Register(const FileIdentity& file, const ShareClaim& claim) {
  if (!claim.reads && !claim.writes) {
    return ShareRegistration();
  }
  return ShareRegistration(this, claims_.emplace(file, claim));
}

// Locks the mutex itself, so a registration must not end on a thread that still holds the table.
void ShareTable::Drop(Claims::iterator entry) {
  std::lock_guard lock(mutex_);
  claims_.erase(entry);
}

ShareRegistration::~ShareRegistration() {
  if (table_ != nullptr) {
    table_->Drop(entry_);
  }
}

ShareRegistration::ShareRegistration(ShareRegistration&& other) noexcept
    : table_(std::exchange(other.table_, nullptr)), entry_(other.entry_) {}

}  // namespace fs
