#pragma once

// The engine's language records as the settings page, the set-up dialog and the installation share them. The
// records stay the engine's: the list only points at them, reads each field at its offset and never walks
// past the size the engine gave, however many records it claims.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

class IZemroCore;

namespace settings {

struct LanguageRecord {
  std::u16string name;
  WORD id = 0;
  // Installed, as the engine listed it, or to be installed, as the set-up dialog chose.
  bool flagged = false;
};

class LanguageList {
 public:
  // Asks the engine afresh; false, and an empty list, when it lists none.
  bool Fetch(IZemroCore& core);
  void Forget();
  bool Empty() const { return Count() == 0; }
  // Only the records that lie wholly inside the engine's buffer.
  DWORD Count() const;
  std::vector<LanguageRecord> Records() const;
  // A record no language carries changes nothing.
  void SetFlag(WORD id, bool flagged);
  // The records as the engine holds them, for a thread that must not share them.
  std::vector<BYTE> Copy() const;

 private:
  BYTE* records_ = nullptr;
  DWORD count_ = 0;
  DWORD size_ = 0;
};

// A page's text for a language id: a plain decimal within 16 bits, else none.
std::optional<WORD> LanguageIdOf(const char16_t* text);

// The one list of the process; the behaviour fills it, the dialog reads and marks it.
LanguageList& SharedLanguageList();

}  // namespace settings
