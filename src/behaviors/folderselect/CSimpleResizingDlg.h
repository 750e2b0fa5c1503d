#pragma once

// A dialog the user can make larger (never smaller than it opened): its subclass moves and widens its
// controls by the growth, and a size grip is drawn in the bottom-right corner.

#include "mfc/CDialog.h"

class CSimpleResizingDlg : public CDialog {
 public:
  CSimpleResizingDlg(UINT templateId, CWnd* parent);

  BOOL OnInitDialog() override;

 protected:
  // The client area grew by dx, dy (negative: shrank back); nothing to move in the base.
  virtual void OnSizeChildren(int dx, int dy);
  // Moves the control by dx, dy and widens it by dWidth, dHeight, in the dialog's client coordinates.
  void MoveControl(int dx, int dy, int dWidth, int dHeight, int controlId);
  // The grip's square in the client area's bottom-right corner.
  RECT GripRect() const;
  void DrawSizeGrip(CDC& dc);

  afx_msg void OnSize(UINT type, int width, int height);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  SIZE gripSize_{};
  SIZE lastClientSize_{0, 0};
  SIZE minimumSize_{0, 0};
};
