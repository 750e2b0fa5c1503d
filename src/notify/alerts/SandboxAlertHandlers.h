#pragma once

// The handlers of the engine's automatic-sandbox notifications, and the application's report of malware the
// automatic sandbox blocked. They run on the engine's calling thread.

#include <cstdint>

#include "crt/WinTypes.h"

class AlertTray;
class SandboxAlertHost;

// 160 when a text is missing; 21 when the tray is not up.
int OnAutoSandboxQuestion(AlertTray& tray, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value, int32_t* answer,
                          BOOL toasterFlag);
int OnAutoSandboxScanStarted(AlertTray& tray, DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD ownerId,
                             DWORD value6, DWORD value7, LPCWSTR fileName, DWORD value9);
// Hands the values to the user-interface thread, which feeds the open scan toaster of that owner.
int OnAutoSandboxScanProgress(SandboxAlertHost& host, DWORD ownerId, DWORD progress1, DWORD progress2);
// 160 for count 0; 21 when the tray is not up.
int OnSandboxInfo(AlertTray& tray, DWORD count);
int ShowAutoSandboxMalwareBlocked(AlertTray& tray, SandboxAlertHost& host, LPCWSTR filePath, int32_t result);
