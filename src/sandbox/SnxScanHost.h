#pragma once

// What the automatic sandbox's scan toaster asks of the running program: the open toasters, the popup that
// reports a blocked program, the settings password and the automatic sandbox's settings.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ZmAppServices;
class ZmToasterManager;

class SnxScanHost {
 public:
  virtual ~SnxScanHost() = default;

  // Null while the tray has no toaster manager.
  virtual ZmToasterManager* Toasters() = 0;
  // The popup that tells the program was blocked as malware; `result` is the scan's result value.
  virtual void ShowMalwareBlocked(const std::u16string& fileName, int32_t result) = 0;
  // False when the settings password guards `area` and the user did not give it.
  virtual bool PassSettingsGate(UINT area) = 0;
  // The file-system shield's automatic-sandbox settings, modally: the dialog's answer (1: saved).
  virtual INT_PTR RunAutoSandboxSettings() = 0;
  // The application's services, which take saved settings over.
  virtual ZmAppServices& Services() = 0;
};
