#pragma once

// The files a restore could not write for lack of rights, handed to the suite's elevated auxiliary program
// ("QuembAux.exe /extract=..."), which writes them from the chest itself. One file travels in the argument as
// "<ChestId in hex>:<target>;"; several travel in a temporary file of such items, one a line, which lives until
// the program has ended. A file counts as restored only once the program has written it.

#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

class ChestAuxiliaryHandOff {
 public:
  // False, and logged, for a target that could break the list (a double quote, ";", CR or LF): it is not handed
  // over.
  bool Add(DWORD chestId, const std::u16string& target);
  bool Empty() const { return items_.empty(); }
  // The items, separated by CR LF.
  std::u16string ListText() const;
  // Starts the program elevated and waits for it without a time limit: the ChestIds it restored, every one when it
  // ended with 0. When it is missing, cannot be started or fails, none: the user is told which files could not be
  // restored, in one message (after the text for missing rights when it lacked them too, exit code 5) and the UI log
  // says why for each. Nothing when the list is empty.
  std::vector<DWORD> Run() const;

 private:
  struct Item {
    DWORD chestId;
    std::u16string target;
  };

  static std::u16string ItemText(const Item& item);
  // `exitCode` is none when the program did not run.
  void TellNotRestored(std::optional<DWORD> exitCode) const;

  std::vector<Item> items_;
};
