/*
 * Turns size changes of the dialog into growth steps for its subclass. OnSize compares the new
 * client size with lastClientSize_, passes the difference to OnSizeChildren, which moves controls
 * with MoveControl, and then has everything repainted.
 */
#include "behaviors/folderselect/CSimpleResizingDlg.h"

#include "gdi/Gdi.h"
#include "mfc/CDC.h"
#include "win32/Display.h"

BEGIN_MESSAGE_MAP(CSimpleResizingDlg, CDialog)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSimpleResizingDlg::CSimpleResizingDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), gripSize_{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)} {}

BOOL CSimpleResizingDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  RECT window;
  GetWindowRect(&window);
  // Taken in window coordinates, frame included, because ptMinTrackSize is measured that way.
  minimumSize_ = SIZE{window.right - window.left, window.bottom - window.top};
  gripSize_ = SIZE{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  return result;
}

void CSimpleResizingDlg::OnSizeChildren(int /*dx*/, int /*dy*/) {}

void CSimpleResizingDlg::OnSize(UINT type, int width, int height) {
  CDialog::OnSize(type, width, height);
  // Minimising reports an empty client area. Skipping it keeps lastClientSize_, so restoring to
  // the same size moves nothing.
  if (type != SIZE_RESTORED && type != SIZE_MAXIMIZED) {
    return;
  }
  if (width == lastClientSize_.cx && height == lastClientSize_.cy) {
    return;
  }
  // Growing from 400x300 to 450x320 passes 50 and 20; going back passes -50 and -20.
  OnSizeChildren(width - lastClientSize_.cx, height - lastClientSize_.cy);
  lastClientSize_ = SIZE{width, height};
  Invalidate();
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::InvalidateRect(child, nullptr, TRUE);
  }
}

void CSimpleResizingDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  // The message also arrives while the window is being created, before OnInitDialog has measured
  // it; the system's limits then stay.
  if (minimumSize_.cx > 0) {
    info->ptMinTrackSize = POINT{minimumSize_.cx, minimumSize_.cy};
  }
}

void CSimpleResizingDlg::MoveControl(int dx, int dy, int dWidth, int dHeight, int controlId) {
  CWnd* control = GetDlgItem(controlId);
  if (control == nullptr) {
    return;
  }
  RECT rect;
  control->GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, while MoveWindow expects the parent's client
  // coordinates.
  ScreenToClient(&rect);
  control->MoveWindow(rect.left + dx, rect.top + dy, rect.right - rect.left + dWidth, rect.bottom - rect.top + dHeight,
                      TRUE);
}

RECT CSimpleResizingDlg::GripRect() const {
  RECT client;
  GetClientRect(&client);
  return RECT{client.right - gripSize_.cx, client.bottom - gripSize_.cy, client.right, client.bottom};
}

void CSimpleResizingDlg::DrawSizeGrip(CDC& dc) {
  RECT grip = GripRect();
  dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void CSimpleResizingDlg::OnPaint() {
  CPaintDC dc(this);
  DrawSizeGrip(dc);
}
