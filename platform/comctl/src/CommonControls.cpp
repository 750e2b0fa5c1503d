/*
 * Registers the window classes of the eight controls, once per process, through either of two
 * entry points.
 */
#include <mutex>

#include "ButtonControl.h"
#include "ComboBoxControl.h"
#include "EditControl.h"
#include "HeaderControl.h"
#include "ListViewControl.h"
#include "ScrollBarControl.h"
#include "StaticControl.h"
#include "TreeViewControl.h"
#include "comctl/CommCtrl.h"

// Checks only the structure's size; whichever classes the request names, all are registered.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* request) {
  if (request == nullptr || request->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    return FALSE;
  }
  InitCommonControls();
  return TRUE;
}

void InitCommonControls() {
  // Repeated or simultaneous calls register once; a second run would unregister and replace
  // classes already in use.
  static std::once_flag registered;
  std::call_once(registered, [] {
    comctl::ScrollBarControl::Register();
    comctl::HeaderControl::Register();
    comctl::ListViewControl::Register();
    comctl::TreeViewControl::Register();
    comctl::ButtonControl::Register();
    comctl::StaticControl::Register();
    comctl::EditControl::Register();
    comctl::ComboBoxControl::Register();
  });
}
