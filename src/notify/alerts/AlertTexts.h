#pragma once

// The texts of one alert: handed to the alert dialogs and formatted into the alert toasters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/ThreatRecords.h"

class AlertTray;
class ThreatAlertHost;

struct AlertTexts {
  std::u16string result;
  std::u16string detectionName;
  std::u16string object;
  std::u16string path;
  std::u16string kindText;
  std::u16string shieldName;
  std::u16string actionText;
  std::u16string detail;
  int32_t firstValue = 0;
  int32_t secondValue = 0;
  int32_t thirdValue = 0;
  std::u16string shieldLine;
  std::u16string shieldNote;
  std::u16string reportText;
};

// Leaves the record alone when the event or its item is missing.
void FillAlertTexts(AlertTray& tray, ThreatAlertHost& host, const ZmDetectionEvent* event, AlertTexts& texts);

// The item's own name, or for an unnamed rootkit the name of its kind; cut to fit and terminated.
void GetRootkitDetectionName(const ZmFoundItem& item, char (&name)[kDetectionNameBytes]);

// Takes the angle brackets out of the first seven texts, and "<" out of the detail.
void StripAngleBrackets(AlertTexts& texts);

// "URL:" + object + " " + detection name + " Props " + the caller's text.
std::u16string ReportTextOf(const AlertTexts& texts, LPCWSTR callerText);

// String 152 naming the kind of threat.
std::u16string ThreatTitle(AlertTray& tray, const std::u16string& kindText);

// String 4053 names the shield; its note is string 6169.
void FillShieldLine(AlertTray& tray, AlertTexts& texts);
