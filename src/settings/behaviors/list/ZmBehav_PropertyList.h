#pragma once

// An editable list of entries on a settings page (addresses, paths, accounts), kept as table rows made from
// a hidden template row and stored as one text: values joined by a cell delimiter, rows by a row delimiter.
// The settings adapters read and write the text through GET_VALUE/SET_VALUE or the cells through the list
// events; the user edits the rows in place, with a new row always below the entries. One shared object
// serves every list, so all state lives in the document.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/ZmBehav_Grid.h"
#include "hlengine/DomElement.h"

class ZmAppContext;

// What a subclass attaches to a row; the list lets it go with the row or with the page.
class PropertyListRowData {
 public:
  virtual ~PropertyListRowData() = default;
};

class ZmBehav_PropertyList : public ZmBehav_Grid {
 public:
  static constexpr UINT kListEvents =
      HANDLE_MOUSE | HANDLE_KEY | HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;
  static constexpr DWORD kNoTable = 0x7FFF000C;
  using Values = std::vector<std::u16string>;

  // The engine checks the typed scan areas through `application`.
  explicit ZmBehav_PropertyList(ZmAppContext& application);
  ZmBehav_PropertyList(ZmAppContext& application, const char* name, UINT subscription);

  void detached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_key(HELEMENT element, KEY_PARAMS& params) override;
  BOOL handle_focus(HELEMENT element, FOCUS_PARAMS& params) override;
  BOOL handle_method_call(HELEMENT element, METHOD_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnHtmCommand(ZmHtm_Command& command) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  htmlayout::dom::element GetTable(HELEMENT element) override;
  void NotifyParentWindow(HELEMENT table) override;
  void SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool doubleClick, HELEMENT target) override;

  // 0, or kNoTable. With `texts` one text per value goes there and `text` stays as it is.
  virtual DWORD ListToText(HELEMENT list, std::u16string& text, Values* texts);
  virtual DWORD FillRows(HELEMENT list, const Values& values);
  // Replaces the data rows by the rows the text names.
  virtual DWORD TextToList(HELEMENT list, std::u16string_view text);
  virtual htmlayout::dom::element AppendNewRow(HELEMENT list);
  // Ends the edit of the editor's cell, checking and normalising its text; false when the cell is empty.
  virtual bool CommitCellEdit(HELEMENT editor);
  virtual bool RefreshCellEmpty(HELEMENT cell);
  virtual void NormalizeUrlPattern(std::u16string& text);
  virtual UINT GetFirstDataRow(HELEMENT list);
  virtual std::vector<htmlayout::dom::element> CollectValueElements(HELEMENT row);
  // A row of a subclass's own making for the values from `index` on; invalid to clone the template.
  virtual htmlayout::dom::element CreateRowForValue(HELEMENT list, const Values& values, size_t index);
  virtual bool IsTemplateRow(HELEMENT row);
  virtual void AppendRowText(HELEMENT row, std::u16string& text, Values* texts, bool quote, char16_t cellDelimiter,
                             char16_t rowDelimiter);
  // Fills the row's value elements from values[index] on; `index` ends after the last value used.
  virtual void FillRowCells(HELEMENT row, const Values& values, size_t& index);
  virtual void OnRowDeleting(HELEMENT row);
  virtual void OnRowBrowsed(HELEMENT row);

  static std::u16string GetCellValue(HELEMENT valueElement);
  static void ShowPreview(HELEMENT table, std::u16string_view text);
  void UpdateRowEmptyState(HELEMENT list, HELEMENT table, HELEMENT row);
  void NotifyListChanged(HELEMENT element, HELEMENT list);
  void StartNewEntry(HELEMENT element);
  void MoveRowUp(HELEMENT list, HELEMENT button);
  void MoveRowDown(HELEMENT list, HELEMENT button);
  void DeleteCheckedRows(HELEMENT list);
  void BrowsePaths(HELEMENT list, HELEMENT button);
  void BrowseExecutable(HELEMENT list, HELEMENT button);

  // The row keeps the data's number in "p"; a number the list did not give out names nothing.
  void AttachRowData(HELEMENT row, std::unique_ptr<PropertyListRowData> data);
  PropertyListRowData* RowData(HELEMENT row) const;

 protected:
  ZmAppContext& Application() const { return application_; }
  // Takes out the rows after the template (the entries and the new row) with their data; nothing without a template.
  void ReleaseDataRows(const htmlayout::dom::element& table);

 private:
  int GetLastMovableRow(HELEMENT list);
  void FocusRowEditor(HELEMENT row);
  void UpdateMoveButtons(HELEMENT table, HELEMENT row);
  void ReleaseRowData(HELEMENT row);
  bool CommitAreaCell(htmlayout::dom::element& editor);
  void CommitIpCell(htmlayout::dom::element& cell, htmlayout::dom::element& editor, bool& invalid);
  BOOL HandleEditingEvent(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event);
  BOOL HandleListEvent(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event);
  BOOL MoveOnFromCell(HELEMENT element, HELEMENT target, UINT code, UINT keyStates);
  void PutBrowsedPath(HELEMENT row, std::u16string path);
  htmlayout::dom::element NextRowAfterDeletion(HELEMENT table);

  ZmAppContext& application_;
  std::map<uintptr_t, std::unique_ptr<PropertyListRowData>> rowData_;
};
