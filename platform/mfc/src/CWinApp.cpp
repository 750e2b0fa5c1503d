/*
 * Keeps the one application object and starts the program through it. The constructor registers
 * the object, so it must exist before AfxWinMain runs; that function stores the start parameters,
 * initializes and enters the message loop.
 */
#include "mfc/CWinApp.h"

#include <atomic>

#include "mfc/CWnd.h"
#include "win32/Win32.h"

namespace {

std::atomic<CWinApp*> g_app{nullptr};

}  // namespace

CWinApp* AfxGetApp() { return g_app.load(); }

HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_hInstance : nullptr;
}

int AfxMessageBox(LPCWSTR text, UINT type) {
  CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  return MessageBoxW(main ? main->m_hWnd : nullptr, text, app ? app->m_pszAppName : nullptr, type);
}

CWinApp::CWinApp(LPCWSTR appName) : appName_(appName ? appName : u"") {
  // Points into appName_, so it stays valid only while that string is unchanged.
  m_pszAppName = appName_.c_str();
  g_app.store(this);
  AfxSetThread(this);
}

CWinApp::~CWinApp() {
  // Unregisters only if this object is still the registered one; a later application object keeps
  // its place.
  CWinApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
  CWinApp* app = AfxGetApp();
  if (!app) {
    return -1;
  }
  app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = show;
  // If InitApplication fails, InitInstance is not called; either failure skips the message loop.
  if (!app->InitApplication() || !app->InitInstance()) {
    return app->ExitInstance();
  }
  return app->Run();
}
