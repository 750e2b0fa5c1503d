#pragma once

// The handlers of the engine's threat notifications. Each runs on the engine's calling thread and answers what
// its notification operation answers; the application's notification slots call them behind their gates.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/ThreatRecords.h"

class AlertHost;

// 0, or 160 when the event has no item.
int OnVirusBlocked(AlertHost& host, ZmDetectionEvent* event, BOOL toasterFlag, LPCWSTR callerText);
int OnRootkitOrSuspiciousFound(AlertHost& host, ZmFoundItemsRecord* record);
int OnThreatDetected(AlertHost& host, ZmThreatDetectedRequest* request);
int OnFileReputationOnDownload(AlertHost& host, DWORD value1, DWORD value2, DWORD value3, DWORD value4,
                               int32_t* answer);
int OnBehaviorShieldAlert(AlertHost& host, BOOL toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                          int32_t value6, int32_t value7, int32_t* answer);
// Blocks until the user reacts to the toaster or its wait ends; 21 when the tray is not up.
int OnHardenedModeAlert(AlertHost& host, LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind);
int OnShowThreatToast(AlertHost& host, LPCWSTR shield);

// The box's answer; 0 when the tray is not up.
int ShowMessageBoxViaTray(AlertHost& host, LPCWSTR text, UINT type, UINT countDownButton, bool countDown);
