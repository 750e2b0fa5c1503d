/*
 * Stores a process's three texts in the first cells and hands any cell out by number; the last
 * stays empty.
 */
#include "sandbox/Snx_ProcTreeListItem.h"

#include <utility>

namespace snx_process_list {
namespace {

constexpr int kNoIcon = -1;

}  // namespace

Snx_ProcTreeListItem::Snx_ProcTreeListItem(std::u16string path, std::u16string processIdText, std::u16string title)
    : ZmTreeListItem(kNoIcon) {
  columns_[0].text = std::move(path);
  columns_[1].text = std::move(processIdText);
  columns_[2].text = std::move(title);
}

LPCTSTR Snx_ProcTreeListItem::GetText(int column) const {
  if (column < 0 || column >= kProcessColumnCount) {
    return nullptr;
  }
  // Points into the row itself, so it must not outlive it.
  return columns_[static_cast<size_t>(column)].text.c_str();
}

}  // namespace snx_process_list
