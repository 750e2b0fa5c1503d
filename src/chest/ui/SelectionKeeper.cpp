/*
 * Walks the selected rows once to store their item data and later selects the rows that carry the
 * same values.
 */
#include "chest/ui/SelectionKeeper.h"

#include <algorithm>

#include "mfc/CListCtrl.h"

SelectionKeeper::SelectionKeeper(const CListCtrl& list, Mode mode) : mode_(mode) {
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
    remembered_.push_back(list.GetItemData(row));
  }
}

void SelectionKeeper::Restore(CListCtrl& list) const {
  if (remembered_.empty()) {
    return;
  }
  // Stepping one past begin() is valid only because the empty case has returned above.
  const auto end = mode_ == Mode::kFirstOnly ? remembered_.begin() + 1 : remembered_.end();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (std::find(remembered_.begin(), end, list.GetItemData(row)) != end) {
      list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
  }
}
