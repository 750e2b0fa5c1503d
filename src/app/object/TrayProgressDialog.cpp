/*
 * Opens a dialog through the tray window and closes it again with two GUI tasks that share one
 * window handle.
 */
#include "app/object/TrayProgressDialog.h"

#include "app/base/runtime/TaskPool.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

TrayProgressDialog::TrayProgressDialog(TaskPool& tasks, HWND tray, LPCWSTR page)
    : tasks_(tasks), tray_(tray), window_(std::make_shared<HWND>(nullptr)) {
  PostGuiTask(tasks_, tray_, [tray, page, window = window_] {
    TrayDialogRequest request;
    request.kind = kTrayDialogPlain;
    request.page = page;
    *window = reinterpret_cast<HWND>(SendMessageW(tray, WM_ZM_RUN_DIALOG, 0, reinterpret_cast<LPARAM>(&request)));
  });
}

TrayProgressDialog::~TrayProgressDialog() {
  // The task owns a copy of the shared handle, so it can run after this object is gone; null means
  // no dialog was opened.
  PostGuiTask(tasks_, tray_, [window = window_] {
    if (*window != nullptr && IsWindow(*window)) {
      PostMessageW(*window, WM_CLOSE, 0, 0);
    }
  });
}
