#pragma once

// The engine's part of a window: attaching to a window procedure, loading pages, the host's callback
// and the process-wide data loader.

#include "crt/WinTypes.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/EventTypes.h"

// Gets every notification as WM_NOTIFY with the record's NMHDR in lParam.
using LPHTMLAYOUT_NOTIFY = LRESULT (*)(UINT uMsg, WPARAM wParam, LPARAM lParam, LPVOID vParam);

// Hands data to the engine from inside a data loader.
using HTMLAYOUT_DATA_WRITER = BOOL(LPCWSTR uri, UINT dataType, LPCBYTE data, UINT dataLength);
// Asked for every resource the host did not answer in the load notification; TRUE when it wrote data.
using HTMLAYOUT_DATA_LOADER = BOOL(LPCWSTR uri, UINT dataType, HTMLAYOUT_DATA_WRITER* writer);

enum HTMLAYOUT_OPTIONS : UINT {
  HTMLAYOUT_SMOOTH_SCROLL = 1,
  HTMLAYOUT_CONNECTION_TIMEOUT = 2,
  HTMLAYOUT_HTTPS_ERROR = 3,
  HTMLAYOUT_FONT_SMOOTHING = 4,
};

// The engine's share of a window procedure; *pbHandled tells whether the engine took the message.
LRESULT HTMLayoutProcND(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbHandled);
void HTMLayoutSetCallback(HWND hwnd, LPHTMLAYOUT_NOTIFY cb, LPVOID cbParam);
// The handler outside every element: it sees the sinking phase first and the bubbling phase last.
HLDOM_RESULT HTMLayoutWindowAttachEventHandler(HWND hwnd, LPELEMENT_EVENT_PROC proc, LPVOID tag, UINT subscription);
HLDOM_RESULT HTMLayoutWindowDetachEventHandler(HWND hwnd, LPELEMENT_EVENT_PROC proc, LPVOID tag);

BOOL HTMLayoutLoadHtml(HWND hwnd, LPCBYTE html, UINT htmlSize);
BOOL HTMLayoutLoadHtmlEx(HWND hwnd, LPCBYTE html, UINT htmlSize, LPCWSTR baseUrl);
BOOL HTMLayoutSetCSS(HWND hwnd, LPCBYTE utf8, UINT numBytes, LPCWSTR baseUrl, LPCWSTR mediaType);
BOOL HTMLayoutSetOption(HWND hwnd, UINT option, UINT value);
// Answers a pending load request of the window: inside its load notification, or later.
BOOL HTMLayoutDataReady(HWND hwnd, LPCWSTR uri, LPCBYTE data, DWORD dataLength);
// Asks the element to load the URL: a frame shows the page.
HLDOM_RESULT HTMLayoutRequestElementData(HELEMENT he, LPCWSTR url, UINT dataType, HELEMENT initiator);
// Fetches the URL for the element; the data arrives as a data-arrived event at the element.
HLDOM_RESULT HTMLayoutHttpRequest(HELEMENT he, LPCWSTR url, UINT dataType, UINT requestType, LPVOID params,
                                  UINT nParams);
BOOL HTMLayoutUpdateWindow(HWND hwnd);
LPCSTR HTMLayoutClassNameA();
LPCWSTR HTMLayoutClassNameW();

void HTMLayoutSetDataLoader(HTMLAYOUT_DATA_LOADER* pDataLoader);
