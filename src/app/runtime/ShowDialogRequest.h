#pragma once

// The request the tray window's show-dialog message (0x83F6) carries: which dialog, its page and a flag;
// the sender fills the rest.

#include <cstdint>

#include "crt/WinTypes.h"

struct ShowDialogRequest {
  ShowDialogRequest(uint32_t kind, LPCWSTR pageResource, uint8_t flag)
      : kind(kind), pageResource(pageResource), flag(flag) {}

  uint32_t kind;
  LPCWSTR pageResource;
  uint8_t flag;
  uint32_t value = 0;
  void* data = nullptr;
  uint32_t firstWord = 0;
  uint32_t secondWord = 0;
};
