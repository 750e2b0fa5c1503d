#pragma once

// The quarantine's list: one row per chest entry, made by a frame for its page element "<widget
// type=CChestListView>". It keeps its own table of the entries, runs the page's commands on the selected rows
// (WM_APP+3 by name, WM_APP+4 for whether one is enabled), and reloads when the chest reports a change it did not
// make itself. It reaches the application through the application context.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviors/controls/CSkinListCtrl.h"
#include "chest/ChestList.h"
#include "chest/ui/ChestCommands.h"
#include "chest/ui/ChestEntryInfo.h"
#include "crt/WinTypes.h"
#include "mfc/CImageList.h"

class ChestChangeSubscription;
class ZmAppContext;
struct ChestScanContext;
struct ChestScanResult;

class CChestListView : public CSkinListCtrl {
 public:
  static constexpr UINT kExecuteCommandMessage = WM_APP + 3;
  static constexpr UINT kQueryCommandStateMessage = WM_APP + 4;
  static constexpr UINT kShowPopupMessage = WM_APP + 2;

  explicit CChestListView(ZmAppContext& context);
  ~CChestListView() override;
  CChestListView(const CChestListView&) = delete;
  CChestListView& operator=(const CChestListView&) = delete;

  // Columns, the first load and the watch on the chest; false when the chest could not be read (the list stays
  // empty and follows no change) or the change events cannot be had.
  virtual bool InitList();
  // A header click: `direction` 1 orders ascending (texts A to Z, times oldest first), 0 the reverse; the order
  // holds for every later fill.
  virtual bool Sort(int column, bool direction);
  virtual void SelectAll();
  virtual void InvertSelection();

  bool SortItems(int column, bool ascending) override;
  BOOL PreCreateWindow(CREATESTRUCTW& create) override;
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The width of the list's box that shows every column whole within its border.
  int ColumnsWidth();
  const std::vector<ChestEntryInfo>& Entries() const { return table_; }
  int CurrentRow() const { return currentRow_; }
  int PendingOwnChanges() const { return pendingOwnChanges_; }
  // The entries the last restore, extraction, scan or addition wrote or added.
  const std::vector<DWORD>& AffectedIds() const { return affectedIds_; }

 protected:
  afx_msg LRESULT ExecuteCommand(WPARAM name, LPARAM unused);
  afx_msg LRESULT QueryCommandState(WPARAM name, LPARAM state);
  afx_msg LRESULT OnChestAction(WPARAM code, LPARAM unused);
  afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
  afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnListKeyDown(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  bool LoadEntries();
  void ReadEntries(ChestList* list);
  void FillList();
  // Each column the user has not sized as wide as its widest text, header or loaded cell.
  void FitColumnsToTexts(const std::vector<int>& savedWidths);
  void InsertRow(int row, const ChestEntryInfo& entry);
  static int CompareItems(LPARAM first, LPARAM second, LPARAM view);

  void RunCommand(const ChestCommand& command);
  bool PassGate(ChestCommandGate gate) const;
  ChestSelectionState SelectionState() const;
  const ChestEntryInfo* EntryOfRow(int row) const;
  void TakeSelectionFromList();
  void UpdateSelectionInfo(UINT count);
  void ShowPopup(POINT screenPosition);
  void ShowPopupAtFocusedRow();
  void SendWait(WPARAM code, LPARAM value) const;

  void ShowProperties();
  void SaveComment(DWORD chestId, const std::u16string& comment);
  void DeleteSelected();
  void AddFiles();
  DWORD AddFile(HANDLE handle, const std::u16string& path);
  void Refresh();
  // Rescans copies of the selected entries in a folder of their own and writes the new detection names.
  void ScanSelected();
  std::shared_ptr<ChestScanContext> MakeScanContext(const std::u16string& folder) const;
  void RunScanDialog(const std::shared_ptr<ChestScanContext>& context);
  void TakeScannedVirus(const ChestScanResult& result);
  std::u16string ScanResultText() const;
  // Offers the selected entries to the lab, one submit-file dialog each, then reloads.
  void SubmitSelected();
  void SubmitEntries(HANDLE handle);
  // Back where the selected entries came from; with exclusions their paths may first join the shield's exclusions.
  void RestoreSelected(bool withExclusions);
  // Into a folder the user chooses.
  void ExtractSelected();
  // Writes the selected entries' files into `folder`, or with none back where each came from (skipping entries the
  // chest marks as not restorable); scan mode names each copy by its ChestId and never asks. Written entries join
  // the affected ids.
  void RestoreEntries(const std::u16string* folder, bool scanMode);
  std::optional<std::u16string> RestoreTarget(const ChestEntryInfo& entry, const std::u16string* folder,
                                              bool scanMode) const;
  std::vector<const ChestEntryInfo*> SelectedEntries() const;
  LPCWSTR ServerAddress() const;
  LPCWSTR Password() const;

  std::vector<ChestEntryInfo> table_;
  int currentRow_ = -1;
  UINT selectedCount_ = 0;
  // Empty: this computer's chest, no password.
  std::u16string serverAddress_;
  std::u16string password_;
  // Changes this list asked of the chest whose chest-changed event has not come back yet.
  int pendingOwnChanges_ = 0;
  // While a scan's worker writes into the chest, chest-changed events wait here and are looked at once it ended.
  bool scanning_ = false;
  int eventsDuringScan_ = 0;
  int sortColumn_ = 0;
  bool sortDirection_ = true;
  std::vector<DWORD> affectedIds_;
  ZmAppContext& context_;
  HWND mainWindow_ = nullptr;
  // The rows' images by category, from the program module.
  CImageList categoryImages_;
  std::unique_ptr<ChestChangeSubscription> subscription_;
};
