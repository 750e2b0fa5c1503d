#pragma once

// One shield's provider object, handed out by IZemroCore::GetProvider and never released by the caller.

#include <string>

#include "crt/WinTypes.h"

struct ProviderStateRecord;

class IZemroProvider {
 public:
  // A list the shield keeps (the anti-spam shield's white list is 2, its black list 1), items separated by ";".
  // GetList fills the text also when it answers an error.
  virtual DWORD GetList(DWORD list, std::u16string& text) = 0;
  virtual DWORD SetList(DWORD list, DWORD kind, const std::u16string& text) = 0;
  // The shield's settings were changed through their property URLs; it takes them over.
  virtual DWORD ReloadSettings() = 0;
  // Fills the zeroed record (engine/interfaces/ProviderStateRecord.h); its first word is the shield's state.
  virtual DWORD GetState(ProviderStateRecord* record) = 0;
  // Starts the shield; its state reads 3 (running) once it runs.
  virtual DWORD Start() = 0;

  // Switching a shield off.
  // 160 when the engine refuses to stop the shield.
  virtual DWORD Stop() = 0;

 protected:
  virtual ~IZemroProvider() = default;
};
