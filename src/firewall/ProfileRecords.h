#pragma once

// The firewall's array of network records as IZemroFirewall::GetProfiles hands it out, given back with
// FreeProfiles when the object goes.

#include <cstdint>

#include "crt/WinTypes.h"

class IZemroFirewall;

class ProfileRecords {
 public:
  explicit ProfileRecords(IZemroFirewall& firewall);
  ~ProfileRecords();
  ProfileRecords(const ProfileRecords&) = delete;
  ProfileRecords& operator=(const ProfileRecords&) = delete;

  // The firewall's answer; the array counts as read only when it is 0 and an array came.
  DWORD Status() const { return status_; }
  bool Read() const { return status_ == 0 && records_ != nullptr; }
  DWORD Count() const { return Read() ? count_ : 0; }
  // Record `index` below Count(): zfw::kProfileSize bytes, no alignment promised.
  const BYTE* Record(DWORD index) const;
  // The index of the network the computer is on now; -1 when the firewall names none.
  int32_t Current() const { return current_; }

 private:
  IZemroFirewall& firewall_;
  BYTE* records_ = nullptr;
  DWORD count_ = 0;
  int32_t current_ = -1;
  DWORD status_ = 0;
};
