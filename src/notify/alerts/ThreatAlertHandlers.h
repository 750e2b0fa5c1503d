#pragma once

// The handlers of the engine's threat notifications. Each runs on the engine's calling thread and answers what
// its notification operation answers; the application's notification slots call them behind their gates.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/ThreatRecords.h"

class AlertTray;
class ThreatAlertHost;

// 0, or 160 when the event has no item.
int OnVirusBlocked(AlertTray& tray, ThreatAlertHost& host, ZmDetectionEvent* event, BOOL toasterFlag,
                   LPCWSTR callerText);
int OnRootkitOrSuspiciousFound(AlertTray& tray, ZmFoundItemsRecord* record);
int OnThreatDetected(AlertTray& tray, ZmThreatDetectedRequest* request);
int OnFileReputationOnDownload(AlertTray& tray, DWORD value1, DWORD value2, DWORD value3, DWORD value4,
                               int32_t* answer);
int OnBehaviorShieldAlert(AlertTray& tray, BOOL toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                          int32_t value6, int32_t value7, int32_t* answer);
// Blocks until the user reacts to the toaster or its wait ends; 21 when the tray is not up.
int OnHardenedModeAlert(AlertTray& tray, ThreatAlertHost& host, LPCWSTR file, int32_t* answer, LPCWSTR source,
                        int32_t kind);
int OnShowThreatToast(AlertTray& tray, ThreatAlertHost& host, LPCWSTR shield);

// The box's answer; 0 when the tray is not up.
int ShowMessageBoxViaTray(AlertTray& tray, LPCWSTR text, UINT type, UINT countDownButton, bool countDown);
