#pragma once

#include <cstdint>
#include <ctime>

#include "crt/WinTypes.h"
#include "webview/CefString.h"

// The library's threads, numbered as the C interface numbers them.
enum cef_thread_id_t {
  TID_UI = 0,
  TID_DB,
  TID_FILE,
  TID_FILE_USER_BLOCKING,
  TID_PROCESS_LAUNCHER,
  TID_CACHE,
  TID_IO,
  TID_RENDERER,
};
using CefThreadId = cef_thread_id_t;

enum cef_process_id_t { PID_BROWSER = 0, PID_RENDERER };
using CefProcessId = cef_process_id_t;

// Network error codes as Chromium numbers them.
enum cef_errorcode_t {
  ERR_NONE = 0,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_FILE_NOT_FOUND = -6,
  ERR_CONNECTION_REFUSED = -102,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INTERNET_DISCONNECTED = -106,
  ERR_CERT_COMMON_NAME_INVALID = -200,
  ERR_CERT_DATE_INVALID = -201,
  ERR_CERT_AUTHORITY_INVALID = -202,
  ERR_UNKNOWN_URL_SCHEME = -302,
};
using CefErrorCode = cef_errorcode_t;

// A calendar time in UTC.
struct cef_time_t {
  int year = 0;
  int month = 0;  // 1 to 12
  int day_of_week = 0;
  int day_of_month = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};
using CefTime = cef_time_t;

int cef_time_to_timet(const cef_time_t* cefTime, time_t* time);
int cef_time_from_timet(time_t time, cef_time_t* cefTime);

// Process arguments; the home platform's form holds the module instance, and the library then reads the
// process's own command line.
struct CefMainArgs {
  CefMainArgs() = default;
  CefMainArgs(int count, char** values) : argc(count), argv(values) {}
  explicit CefMainArgs(HINSTANCE module) : instance(module), processCommandLine(true) {}
  int argc = 0;
  char** argv = nullptr;
  HINSTANCE instance = nullptr;
  bool processCommandLine = false;
};

enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  LOGSEVERITY_DISABLE = 99
};

struct CefSettings {
  bool single_process = false;
  bool no_sandbox = false;
  CefString browser_subprocess_path;
  bool multi_threaded_message_loop = false;
  bool command_line_args_disabled = false;
  CefString cache_path;
  bool persist_session_cookies = false;
  CefString user_agent;
  CefString product_version;
  CefString locale;
  CefString log_file;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  CefString javascript_flags;
  CefString resources_dir_path;
  CefString locales_dir_path;
  bool pack_loading_disabled = false;
  int remote_debugging_port = 0;
  int uncaught_exception_stack_size = 0;
  int context_safety_implementation = 0;
  bool ignore_certificate_errors = false;
  uint32_t background_color = 0;
};

struct CefBrowserSettings {
  CefString default_encoding;
  uint32_t background_color = 0;
};

struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where a browser's window goes: a child of a parent window, or a popup of its own.
struct CefWindowInfo {
  void SetAsChild(HWND parent, RECT rect);
  void SetAsPopup(HWND parent, const CefString& windowName);

  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent_window = nullptr;
  HMENU menu = nullptr;
  HWND window = nullptr;  // set by the library once the browser's window exists
};
