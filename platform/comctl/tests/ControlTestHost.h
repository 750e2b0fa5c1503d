#pragma once

// A parent window for the controls under test: it records what its children report and answers the
// notifications the test chose to answer (a veto, for instance).

#include <map>
#include <vector>

#include "win32/Win32.h"

namespace comctltest {

struct Report {
  UINT message = 0;
  UINT code = 0;  // the notification code, the scroll code of WM_HSCROLL/WM_VSCROLL, the WM_COMMAND code
  int item = -1;
  int width = -1;     // the width a header notification carries, when it carries one
  int position = 0;   // the position of WM_HSCROLL/WM_VSCROLL
  UINT newState = 0;  // list notifications: the states after and before
  UINT oldState = 0;
  int subItem = 0;
  int last = -1;
  LPARAM data = 0;     // tree notifications: the data of the new item (and the old one's in `oldData`)
  LPARAM oldData = 0;  // the last row of LVN_ODCACHEHINT
  HWND from = nullptr;
};

class ControlTestHost {
 public:
  ControlTestHost();
  ~ControlTestHost();
  ControlTestHost(const ControlTestHost&) = delete;
  ControlTestHost& operator=(const ControlTestHost&) = delete;

  HWND Parent() const { return parent_; }
  HWND MakeControl(LPCWSTR className, DWORD style, RECT rect, int id = 100);
  std::vector<UINT> Codes() const;

  std::vector<Report> reports;
  std::map<UINT, LRESULT> answers;
  UINT rowHeight = 0;  // the height WM_MEASUREITEM answers; 0 leaves the control's own
  int measured = 0;
  std::vector<UINT> drawn;        // the rows WM_DRAWITEM was sent for
  std::vector<UINT> drawnStates;  // and the ODS_ states of each

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Record(UINT message, WPARAM wParam, LPARAM lParam);
  void RecordList(Report& report, LPARAM lParam);

  HWND parent_ = nullptr;
};

// Mouse messages straight to a control, at a client point.
void Press(HWND control, int x, int y);
void Move(HWND control, int x, int y);
void Release(HWND control, int x, int y);

}  // namespace comctltest
