/*
 * Fetches the firewall's record array once, at construction, frees a non-null array even when the
 * status was an error, and finds a record by multiplying its index by the fixed record size.
 */
#include "firewall/ProfileRecords.h"

#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ZfwRecords.h"

ProfileRecords::ProfileRecords(IZemroFirewall& firewall) : firewall_(firewall) {
  status_ = firewall_.GetProfiles(&records_, &count_, &current_);
}

ProfileRecords::~ProfileRecords() {
  if (records_ != nullptr) {
    firewall_.FreeProfiles(records_);
  }
}

const BYTE* ProfileRecords::Record(DWORD index) const {
  return records_ + static_cast<size_t>(index) * zfw::kProfileSize;
}
