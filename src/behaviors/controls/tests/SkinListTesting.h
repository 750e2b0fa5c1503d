#pragma once

// What the skinned-list tests share: an application that keeps the named UI values, a list that stands in
// for the firewall and quarantine lists (columns, rows, a SortItems that records its calls) and records
// the scroll messages it gets, and a host window with the list subclassed and skinned in it.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/controls/CSkinListCtrl.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace skinlisttest {

// Keeps the UI values it is given, as the engine's store does.
class LayoutApp : public htmlui::testing::RecordingApp {
 public:
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;

  std::map<std::u16string, std::vector<uint8_t>> values;
};

// Records the sorts it is asked for, the scroll requests it receives, one line each ("vscroll 1",
// "hscroll 3", "scroll 0 48"), its key presses, the header's columns-changed messages and the position
// changes that only ask it to measure its rows again.
class TestList : public CSkinListCtrl {
 public:
  bool SortItems(int column, bool ascending) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::vector<std::pair<int, bool>> sorts;
  std::vector<std::string> scrolls;
  std::vector<UINT> keysDown;
  int columnsChanged = 0;
  // The WM_WINDOWPOSCHANGED it was sent without moving: "cx cy flags".
  std::vector<std::string> remeasures;
};

// Notes the keys sent to it.
class KeyParent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::vector<UINT> keysDown;
};

// The engine and the program's module in a prefix of their own: the module must be in place before the
// application is made, which takes the program's resources at once.
class ProgramPrefix : public htmlui::testing::EnginePrefix {
 public:
  ProgramPrefix();
};

inline constexpr int kListId = 1201;
inline constexpr int kListLeft = 30;
inline constexpr int kListTop = 10;
inline constexpr int kListWidth = 300;
inline constexpr int kListHeight = 150;

// The program's module and the engine in a prefix of their own, the application, a parent window and a
// report-view list (300 by 150 at 30, 10) subclassed with the test list. The UI language is set before
// the list is made and put back to 1033 at the end.
class SkinListHost {
 public:
  explicit SkinListHost(DWORD language = 1033);
  ~SkinListHost();
  SkinListHost(const SkinListHost&) = delete;
  SkinListHost& operator=(const SkinListHost&) = delete;

  // The program's list skin, then InitSkin.
  void Skin();
  void AddColumns(const std::vector<int>& widths);
  // One row per text list: the first text in column 0, the others in the following columns.
  void AddRows(int count, int columns = 1);
  void Paint();

  ProgramPrefix prefix;
  LayoutApp app;
  KeyParent parent;
  TestList list;
};

// The saved record of a list as bytes, empty when none was saved.
std::vector<uint8_t> SavedLayout(const LayoutApp& app, int controlId);
int32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace skinlisttest
