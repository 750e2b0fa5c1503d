#pragma once

// Share modes as at home: every open of a file is checked against the handles already open on it (the
// same file by identity, whatever path reached it). A new handle must share what each open handle reads
// or writes, and each open handle must share what the new one reads or writes; otherwise the open fails
// with ERROR_SHARING_VIOLATION. A handle that neither reads nor writes (attributes only) takes no part.
// Only the handles of this process are known; deleting is not checked.

#include <map>
#include <mutex>

#include <sys/types.h>

#include "crt/WinTypes.h"

namespace fs {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

struct ShareClaim {
  bool reads = false;
  bool writes = false;
  DWORD share = 0;  // FILE_SHARE_* bits
};

class ShareRegistration;

class ShareTable {
 public:
  static ShareTable& Instance();

  // Held across an open's check, the open itself and its registration, so two opens cannot both pass.
  std::unique_lock<std::mutex> Hold() { return std::unique_lock(mutex_); }
  // The caller holds the table.
  bool Admits(const FileIdentity& file, const ShareClaim& claim) const;
  // The caller holds the table; the claim is dropped when the registration ends.
  ShareRegistration Register(const FileIdentity& file, const ShareClaim& claim);

 private:
  friend class ShareRegistration;
  using Claims = std::multimap<FileIdentity, ShareClaim>;

  void Drop(Claims::iterator entry);

  std::mutex mutex_;
  Claims claims_;
};

// One handle's claim, dropped with the handle.
class ShareRegistration {
 public:
  ShareRegistration() = default;
  ~ShareRegistration();
  ShareRegistration(ShareRegistration&& other) noexcept;
  ShareRegistration& operator=(ShareRegistration&&) = delete;
  ShareRegistration(const ShareRegistration&) = delete;
  ShareRegistration& operator=(const ShareRegistration&) = delete;

 private:
  friend class ShareTable;
  ShareRegistration(ShareTable* table, ShareTable::Claims::iterator entry) : table_(table), entry_(entry) {}

  ShareTable* table_ = nullptr;
  ShareTable::Claims::iterator entry_;
};

}  // namespace fs
