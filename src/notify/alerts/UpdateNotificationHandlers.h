#pragma once

// The handlers of the engine's update results, authorization requests, message and page requests and its
// questions about the user interface's own state. They run on the engine's calling thread and reach windows
// only through the tray window.

#include <cstdint>

#include "crt/WinTypes.h"

class AlertTray;
class UpdateAlertHost;
struct ZmAuthorizationRequest;

// The settings-password area of switching the shields off.
inline constexpr UINT kShieldsOffArea = 405;
// The message box's count-down button.
inline constexpr UINT kCountDownButton = 6;

// 1 allowed, 0 refused; also stored in the request.
int OnAuthorizationRequest(AlertTray& tray, UpdateAlertHost& host, ZmAuthorizationRequest* request);
// 1 for a definitions update, else 0.
int OnUpdateResult(AlertTray& tray, UpdateAlertHost& host, int32_t kind);
int OnShowTaskbarPopup(AlertTray& tray, int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body);
// 21 before the tray window exists.
int OnLanguageChanged(AlertTray& tray, int32_t languageId);
// The box's answer.
int OnShowStringMessage(AlertTray& tray, UpdateAlertHost& host, UINT boxType, UINT stringId, DWORD argument);
int OnShowStringMessages(AlertTray& tray, UpdateAlertHost& host, const DWORD (&values)[4]);
int OnShowFixedMessage(AlertTray& tray);
int OnRefreshUi(UpdateAlertHost& host);
int OnRebootRequest(UpdateAlertHost& host, int32_t flag);
// Only while the pages are ready.
int OnTasksChanged(UpdateAlertHost& host);
int OnComponentsChanged(UpdateAlertHost& host);
// 21 before the tray window exists.
int OnShowHomePage(AlertTray& tray);
int OnShowScanPage(AlertTray& tray);
int OnUpdateDefinitionsRequest(AlertTray& tray);
int OnFixUnprotectedRequest(AlertTray& tray);
// The tray window's answer; 21 before it exists.
int OnExplorerScanRequest(AlertTray& tray, LPCWSTR pathList);
// 0, or the engine's error with every output untouched. Each text output gets at most 100 characters.
DWORD GetStatusSummary(AlertTray& tray, UpdateAlertHost& host, int32_t* isProtected, LPWSTR text, LPWSTR stateText,
                       int32_t* state, int32_t* flag, LPWSTR text6, LPWSTR text7, LPWSTR text8);
// Needed while a scan runs or when the engine's state changed since the previous query, whose tick count
// `previousQuery` keeps (0 before the first).
DWORD IsRefreshNeeded(AlertTray& tray, UpdateAlertHost& host, DWORD& previousQuery, int32_t* needed);
