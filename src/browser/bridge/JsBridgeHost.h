#pragma once

// What the page bridge's functions ask of the running application: its context (the engine), the product's installed
// parts and conditions, the offers, the switch for potentially unwanted programs, the statistics counters and UI
// values, the tray's command queue, the engine's UI extensions, the message box, the usage tracking and the UI
// language. The application publishes one for the process; without it no function reaches the application.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "notify/core/UsageTracker.h"

class ZmAppContext;

class JsBridgeHost {
 public:
  virtual ~JsBridgeHost() = default;

  // The application's own context, whose engine is null while it is not connected.
  virtual ZmAppContext& Context() = 0;
  virtual bool IsComponentInstalled(const std::u16string& component) = 0;
  // True when one of the ";"-separated components is installed.
  virtual bool IsAnyComponentInstalled(const std::u16string& components) = 0;
  // One condition keyword of the program's pages; a leading "!" negates it.
  virtual bool EvaluateUiCondition(const std::u16string& keyword) = 0;
  virtual bool ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) = 0;
  virtual bool GetPupDetectionState() = 0;
  virtual void SetPupDetectionState(bool on) = 0;
  // 0 when the counter cannot be read.
  virtual DWORD GetStatisticsCounter(const std::u16string& name, DWORD period) = 0;
  virtual int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) = 0;
  // The page-given template filled with the one number, or the template unfilled when its placeholders do not
  // fit one integer.
  virtual std::u16string FormatCounterMessage(const std::u16string& format, DWORD value) = 0;
  // Queued for the tray window, which runs it later on the UI thread with `owner` (the main window when null).
  virtual void PostTrayCommand(const std::u16string& command, HWND owner) = 0;
  // 0 when the method was handed to a worker.
  virtual DWORD RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) = 0;
  // Modal, with an OK button only; the user's answer.
  virtual int ShowMessageBox(const std::u16string& text) = 0;
  virtual UsageTracker& Tracker() = 0;
  virtual WORD GetUILanguage() = 0;
};

// The process's host; null when none is published.
JsBridgeHost* GetJsBridgeHost();
void SetJsBridgeHost(JsBridgeHost* host);
