#pragma once

// The engine's language records as GetLanguageList hands them out: made afresh from the stored list on each
// request and kept until the next, as callers never release them.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

class LanguageRecords {
 public:
  // Fills the records from the list text ("id:name:installed;..."); a malformed entry is skipped.
  void Load(const std::string& list);
  BYTE* Data() { return records_.data(); }
  DWORD Count() const;
  DWORD Size() const { return static_cast<DWORD>(records_.size()); }

  // The list text of the records as given, their flags taken as the installed state.
  static std::string ListText(const BYTE* records, DWORD count);

 private:
  std::vector<BYTE> records_;
};

}  // namespace enginesim
