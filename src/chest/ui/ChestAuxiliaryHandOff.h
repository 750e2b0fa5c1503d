#pragma once

// The files a restore could not write for lack of rights, handed to the suite's elevated auxiliary program
// ("QuembAux.exe /extract=..."), which writes them from the chest itself. One file travels in the argument as
// "<ChestId in hex>:<target>;"; several travel in a temporary file of such items, one a line, which lives until
// the program has ended.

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
  // Starts the program elevated, waits for it without a time limit and tells the user when it lacked the rights
  // too (exit code 5); other failures go to the log. Nothing when the list is empty.
  void Run() const;

 private:
  std::vector<std::u16string> items_;
};
