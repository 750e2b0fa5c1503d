/*
 * Keeps menu entries in the order they were added and finds command ids by position, answering -1
 * for a position out of range.
 */
#include "webview/CefContextMenu.h"

CefRefPtr<CefMenuModel> CefMenuModel::Create() { return new CefMenuModel; }

bool CefMenuModel::Clear() {
  items_.clear();
  return true;
}

bool CefMenuModel::AddItem(int commandId, const CefString& label) {
  items_.push_back({commandId, label});
  return true;
}

int CefMenuModel::GetCommandIdAt(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)].commandId : -1;
}
