#pragma once

// A skinned report list with N text columns whose rows live outside the control (an owner-data list): the
// control asks for the texts of the rows it draws, and the list answers them from its item provider.

#include <algorithm>
#include <string_view>

#include "behaviors/controls/CSkinListCtrl.h"
#include "comctl/ListView.h"
#include "firewall/ui/logs/LogListItems.h"

template <int N>
class CSkinListVirtual : public CSkinListCtrl {
 public:
  // Drops what is cached and shows the rows again; true when that worked.
  virtual bool ClearCache() = 0;
  // The row of an item index, or null.
  virtual const CListItem<N>* GetCachedItem(int index) = 0;
  // The rows the control is about to show, first and last index.
  virtual void LoadCacheRange(int first, int last) = 0;

  // A header click asks for the rows in the header's new order.
  bool SortItems(int, bool) override { return ClearCache(); }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == LVN_GETDISPINFOW) {
        AnswerDisplayRequest(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
      } else if (header->code == LVN_ODCACHEHINT) {
        const auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(lParam);
        LoadCacheRange(hint->iFrom, hint->iTo);
      }
    }
    return CSkinListCtrl::OnChildNotify(message, wParam, lParam, result);
  }

 private:
  void AnswerDisplayRequest(LVITEMW& item) {
    const CListItem<N>* row = GetCachedItem(item.iItem);
    if (row == nullptr) {
      return;
    }
    if (item.mask & LVIF_STATE) {
      item.state |= row->state;
    }
    if (item.mask & LVIF_IMAGE) {
      item.iImage = row->image;
    }
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
      const std::u16string_view text = row->Text(item.iSubItem);
      const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax) - 1);
      text.copy(item.pszText, length);
      item.pszText[length] = u'\0';
    }
  }
};
