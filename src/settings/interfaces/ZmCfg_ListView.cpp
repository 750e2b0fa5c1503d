/*
 * Exchanges a list adapter's cells with the element's list behaviour, which gets their address in
 * an event and works on them directly.
 */
#include "settings/interfaces/ZmCfg_ListView.h"

#include <cstdint>

#include "hlengine/DomElement.h"

namespace {

void SendCells(HELEMENT element, UINT code, ZmCfg_ListView::Cells& cells) {
  htmlayout::dom::element(element).send_event(code, reinterpret_cast<uintptr_t>(&cells));
}

}  // namespace

void ZmCfg_ListView::Copy(const ZmCfg_Item* other) {
  ZmCfg_Item::Copy(other);
  // Another kind of adapter passes on only its base state; the cells here stay as they were.
  if (const auto* list = dynamic_cast<const ZmCfg_ListView*>(other)) {
    cells_ = list->cells_;
  }
}

DWORD ZmCfg_ListView::ReadWidget(HELEMENT element) {
  SendCells(element, kListReadCells, cells_);
  return 0;
}

DWORD ZmCfg_ListView::WriteWidget(HELEMENT element) {
  SendCells(element, kListWriteCells, cells_);
  return 0;
}
