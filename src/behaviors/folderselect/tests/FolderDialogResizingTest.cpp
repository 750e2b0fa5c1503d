// The dialog's size: it opens with the template's layout, grows its controls as the user makes it larger,
// cannot be made smaller than it opened, and draws its size grip in the bottom-right corner.

#include <array>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "FolderTreeTesting.h"
#include "behaviors/folderselect/CTreeCtrlDlg.h"
#include "behaviors/folderselect/FolderSelectionResources.h"
#include "comctl/DialogTemplates.h"
#include "gdi/Gdi.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDC.h"
#include "mfc/DialogInitHook.h"
#include "win32/Display.h"

namespace {

// Window rectangles come in screen coordinates. Turned into client coordinates, they can be
// compared with the template's layout and do not depend on where the dialog stands.
RECT ControlRect(CDialog& dialog, UINT id) {
  RECT rect;
  dialog.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  return rect;
}

// The right and bottom edges take both the move and the growth. For the edit box, moved by 30 down
// and widened by 40, left stays, right gains 40, and top and bottom gain 30.
RECT Shifted(RECT rect, int dx, int dy, int dWidth, int dHeight) {
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx + dWidth, rect.bottom + dy + dHeight};
}

bool operator==(const RECT& first, const RECT& second) {
  return first.left == second.left && first.top == second.top && first.right == second.right &&
         first.bottom == second.bottom;
}

class FolderDialogResizing : public testing::Test {
 protected:
  // The hook has to exist before DoModal, which returns only after the dialog is ended. A failed
  // ASSERT leaves just the steps, so EndDialog is still reached. The count of runs proves that the
  // steps were not skipped.
  void Run(std::function<void(CTreeCtrlDlg&)> steps) {
    mfc::testing::DialogInitHook hook(folderselect::kFolderDialogTemplate, [&](CDialog& shown) {
      steps(dynamic_cast<CTreeCtrlDlg&>(shown));
      shown.EndDialog(IDCANCEL);
    });
    CTreeCtrlDlg dialog(u"", false, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(hook.Runs(), 1);
  }

  foldertest::FolderMachine machine_;
};

TEST_F(FolderDialogResizing, TheDialogOpensWithTheTemplatesLayout) {
  Run([&](CTreeCtrlDlg& dialog) {
    const auto description =
        comctl::FindDialogTemplate(htmlui::ResourceModules().language.Module(), folderselect::kFolderDialogTemplate);
    ASSERT_TRUE(description.has_value()) << "registered for the language module";
    for (const comctl::DialogItemTemplate& item : description->items) {
      RECT expected = item.rect;
      // The template is in dialog units, and their size in pixels depends on the dialog's font, so
      // the conversion needs the live window.
      MapDialogRect(dialog.m_hWnd, &expected);
      EXPECT_TRUE(ControlRect(dialog, item.id) == expected) << item.id;
    }
  });
}

TEST_F(FolderDialogResizing, GrowingMovesAndWidensTheControlsAsTheirRolesSay) {
  constexpr int dx = 40;
  constexpr int dy = 30;
  // control: moved by (x, y), grown by (width, height), as multiples of the growth.
  const std::map<UINT, std::array<int, 4>> rules = {
      {folderselect::kTreeControl, {0, 0, 1, 1}},
      {folderselect::kPathsLabel, {0, 1, 0, 0}},
      {folderselect::kPathsEdit, {0, 1, 1, 0}},
      {folderselect::kMessageLine, {0, 1, 1, 0}},
      {IDOK, {1, 1, 0, 0}},
      {IDCANCEL, {1, 1, 0, 0}},
  };
  Run([&](CTreeCtrlDlg& dialog) {
    // The rectangles are taken before the resize, since the rules describe a change and not a
    // final place.
    std::map<UINT, RECT> before;
    for (const auto& [id, rule] : rules) {
      before[id] = ControlRect(dialog, id);
    }
    RECT frame;
    dialog.GetWindowRect(&frame);
    // The top-left corner stays and the frame grows by 40 by 30. The borders keep their thickness,
    // so the client area grows by the same amount.
    dialog.MoveWindow(frame.left, frame.top, frame.right - frame.left + dx, frame.bottom - frame.top + dy);
    for (const auto& [id, rule] : rules) {
      const RECT expected = Shifted(before[id], rule[0] * dx, rule[1] * dy, rule[2] * dx, rule[3] * dy);
      EXPECT_TRUE(ControlRect(dialog, id) == expected) << id;
    }
  });
}

TEST_F(FolderDialogResizing, ItCannotBeMadeSmallerThanItOpened) {
  Run([](CTreeCtrlDlg& dialog) {
    RECT frame;
    dialog.GetWindowRect(&frame);
    // Zeroed, so that a minimum found afterwards was filled in by the message. It is the size of
    // the whole frame, borders and caption included, not of the client area.
    MINMAXINFO info{};
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, frame.right - frame.left);
    EXPECT_EQ(info.ptMinTrackSize.y, frame.bottom - frame.top);
  });
}

TEST_F(FolderDialogResizing, TheGripIsDrawnInTheBottomRightCorner) {
  Run([](CTreeCtrlDlg& dialog) {
    // Painting is forced now, as the pixels are read back right after.
    dialog.Invalidate();
    dialog.UpdateWindow();
    RECT client;
    dialog.GetClientRect(&client);
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    CClientDC dc(&dialog);
    int shadowInGrip = 0;
    int shadowBeside = 0;
    // Samples the bottom row of pixels. With a grip of 17, offsets 1 to 16 look at the last 16
    // columns and at 16 columns left of the grip, where no shadow colour may appear.
    for (int offset = 1; offset < grip; ++offset) {
      shadowInGrip += dc.GetPixel(client.right - offset, client.bottom - 1) == GetSysColor(COLOR_BTNSHADOW);
      shadowBeside += dc.GetPixel(client.right - grip - offset, client.bottom - 1) == GetSysColor(COLOR_BTNSHADOW);
    }
    EXPECT_GT(shadowInGrip, 0);
    EXPECT_EQ(shadowBeside, 0);
  });
}

}  // namespace
