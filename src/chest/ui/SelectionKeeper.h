#pragma once

// The rows selected when an action starts, found again by their item data when it ends. Item data are indexes
// into the chest list's table, so after a refill the selection lands on the same positions.

#include <vector>

#include "crt/WinTypes.h"

class CListCtrl;

class SelectionKeeper {
 public:
  enum class Mode { kAll, kFirstOnly };

  SelectionKeeper(const CListCtrl& list, Mode mode);
  // Selects every row whose item data was remembered (in first-only mode those matching the first one); the
  // other rows keep their state.
  void Restore(CListCtrl& list) const;

 private:
  Mode mode_;
  std::vector<DWORD_PTR> remembered_;
};
