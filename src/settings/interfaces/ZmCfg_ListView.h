#pragma once

// The base of the adapters of editable lists: the list's values as cells, one text per cell row by row
// (how many cells make a row is the list's business). The list behaviour on the element fills the cells
// from its rows and builds its rows from them, through two behaviour events whose reason is the address
// of the cells.

#include <string>
#include <vector>

#include "settings/interfaces/ZmCfg_Item.h"

// Sent to the element: the list writes its values into the cells, or appends rows from them.
inline constexpr UINT kListReadCells = 520;
inline constexpr UINT kListWriteCells = 521;

class ZmCfg_ListView : public ZmCfg_Item {
 public:
  using Cells = std::vector<std::u16string>;

  explicit ZmCfg_ListView(HELEMENT element) : ZmCfg_Item(element) {}

  // The base copy, and the cells of another list adapter.
  void Copy(const ZmCfg_Item* other) override;
  DWORD ReadWidget(HELEMENT element) override;
  DWORD WriteWidget(HELEMENT element) override;

  Cells& GetCells() { return cells_; }
  const Cells& GetCells() const { return cells_; }

 private:
  Cells cells_;
};
