#pragma once

// The single application object: made once (a global "theApp" at home), it becomes the framework thread
// of the thread that made it.

#include <string>

#include "crt/WinTypes.h"
#include "mfc/CWinThread.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  LPCWSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPWSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual BOOL InitApplication();
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

 private:
  std::u16string appName_;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);
// What the program's entry does at home: InitApplication, InitInstance, then Run (or ExitInstance when
// InitInstance fails); answers the exit code.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
