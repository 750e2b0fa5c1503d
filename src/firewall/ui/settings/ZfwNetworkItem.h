#pragma once

// The firewall settings dialog's working copy of one network: the firewall's record as it came, and the name and
// profile word the user edits in the networks table until OK writes them back into the record.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/ZfwRecords.h"

struct ZfwNetworkItem {
  // A copy of one zfw::kProfileSize-byte record of the firewall's array (no alignment promised).
  static ZfwNetworkItem FromRecord(const BYTE* record);

  // Writes the edited name, cut to the field, and the profile value of the word into the record; a word the
  // firewall does not know keeps the record's value.
  void ApplyEdits();

  // A deleted network is never shown, read back or written; it keeps its place in the dialog's list.
  bool deleted = false;
  ZfwNetworkProfile profile{};
  std::u16string name;
  // "home", "work", "airport", or empty for a value the dialog does not know.
  std::u16string modeWord;
  std::u16string macText;
};
