#pragma once

// A firewall log in a list: all records of the chosen time range are read from the engine in its sort order
// into one vector, filtered by column texts, and handed to the control row by row as it draws them. The log
// page writes the filters and the time range and asks for a reload.

#include <cstdint>
#include <string>
#include <vector>

#include "comctl/ListView.h"
#include "crt/WinTypes.h"
#include "firewall/ui/logs/CSkinListVirtual.h"
#include "firewall/ui/logs/LogListSupport.h"
#include "htmlui/ZmAppContext.h"
#include "mfc/CWaitCursor.h"

template <int N, typename Item>
class Zfw_LogList : public CSkinListVirtual<N> {
 public:
  // The engine's log it reads comes from the application's context.
  explicit Zfw_LogList(ZmAppContext& context) : context_(context) {}

  std::vector<Item> records;
  // Meaningful only while filtering is in force.
  std::vector<const Item*> filtered;
  // One text per column; missing columns have no filter.
  std::vector<std::u16string> filters;
  bool filterActive = false;
  // 0 minutes, 1 hours, 2 days, 3 weeks, 4 months, 5 years.
  int timeUnit = 3;
  int32_t timeAmount = 1;

  bool InitSkin() override {
    CSkinListCtrl::InitSkin();
    // Without a saved order no column is the sort column, so the first click on any column sorts with the flag.
    if (this->Header().sortDirection < 0) {
      this->Header().sortColumn = -1;
    }
    this->SetExtendedStyle(this->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InsertColumns();
    SyncFilterWidths();
    Reload();
    return true;
  }

  // Reads the log again for the time range and the header's sort order; true when the engine answered.
  virtual bool Reload() = 0;
  bool ClearCache() override { return Reload(); }
  const CListItem<N>* GetCachedItem(int index) override {
    if (FilteringInForce() && index >= 0 && static_cast<size_t>(index) < filtered.size()) {
      return filtered[index];
    }
    if (index >= 0 && static_cast<size_t>(index) < records.size()) {
      return &records[index];
    }
    return &emptyItem_;
  }
  void LoadCacheRange(int, int) override {}

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const BOOL handled = CSkinListCtrl::OnNotify(wParam, lParam, result);
    if (reinterpret_cast<const NMHDR*>(lParam)->code == HDN_ITEMCHANGEDW) {
      SyncFilterWidths();
    }
    return handled;
  }

  // The frame keeps the object until it closes: a list whose window went with its page element (the page
  // switched logs) gives its records back at once.
  void PostNcDestroy() override {
    records = {};
    filtered = {};
    filters = {};
    CSkinListVirtual<N>::PostNcDestroy();
  }

  // Filtering is in force while the switch is on and some filter has a text.
  bool FilteringInForce() const {
    if (!filterActive) {
      return false;
    }
    for (const std::u16string& filter : filters) {
      if (!filter.empty()) {
        return true;
      }
    }
    return false;
  }

 protected:
  virtual void InsertColumns() = 0;

  ZmAppContext& context_;

  // The oldest time the page's range asks for, as a UTC FILETIME value.
  uint64_t OldestTime() const { return fw_log::OldestLogTimeFromNow(timeUnit, timeAmount); }
  int SortColumn() { return this->Header().sortColumn; }
  bool SortFlag() { return this->Header().sortDirection == 1; }

  // Reads the records through the engine's enumeration: `findFirst` opens it (bound to `record`, giving the
  // handle and the announced count), `toItem` turns each record into a row.
  template <typename Record, typename FindFirst, typename ToItem>
  bool Load(Record& record, FindFirst findFirst, ToItem toItem) {
    const CWaitCursor wait;
    records.clear();
    IZemroLog* log = context_.Log();
    HANDLE find = nullptr;
    DWORD count = 0;
    const DWORD status = log != nullptr ? findFirst(*log, find, count) : ERROR_NOT_READY;
    if (status == ERROR_SUCCESS) {
      records.resize(fw_log::CappedRecordCount(count));
      size_t filled = 0;
      while (filled < records.size() && fw_log::NextRecord(*log, find)) {
        records[filled++] = toItem(record);
      }
      fw_log::CloseRecords(*log, find);
    } else if (log != nullptr) {
      this->SetItemCount(0);
      fw_log::ShowLoadError(*this, status);
    }
    ShowRecords();
    return status == ERROR_SUCCESS;
  }

 private:
  void ApplyFilters() {
    filtered.clear();
    filtered.reserve(kFilteredCapacity);
    if (!FilteringInForce()) {
      return;
    }
    for (const Item& item : records) {
      if (Passes(item)) {
        filtered.push_back(&item);
      }
    }
  }
  // Case-sensitive: the filters match the texts as shown.
  bool Passes(const Item& item) const {
    for (size_t column = 0; column < filters.size() && column < N; ++column) {
      if (!filters[column].empty() &&
          item.Text(static_cast<int>(column)).find(filters[column]) == std::u16string::npos) {
        return false;
      }
    }
    return true;
  }
  void ShowRecords() {
    ApplyFilters();
    this->SetItemCount(static_cast<int>(FilteringInForce() ? filtered.size() : records.size()));
    this->Invalidate();
    this->UpdateScrollbars();
  }
  void SyncFilterWidths() { fw_log::SyncFilterWidths(*this, N); }

  static constexpr size_t kFilteredCapacity = 500;
  Item emptyItem_{};
};
