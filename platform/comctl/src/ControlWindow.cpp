#include "ControlWindow.h"

namespace comctl {

void RegisterControlClass(LPCWSTR name, WNDPROC procedure) {
  WNDCLASSEXW windowClass;
  windowClass.style = CS_DBLCLKS | CS_GLOBALCLASS;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbWndExtra = sizeof(LONG_PTR);
  windowClass.lpszClassName = name;
  // The window layer keeps placeholders of the plain control classes; the real control takes their place.
  UnregisterClassW(name, nullptr);
  RegisterClassExW(&windowClass);
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  return SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CommandParent(HWND control, WORD code) {
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

}  // namespace comctl
