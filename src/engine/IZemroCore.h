#pragma once

// The engine core as the data library hands it out (kdwGetZemro). The caller never deletes it; it stays
// valid until kdwFreeZemro. Status 0 is success; ERROR_INSUFFICIENT_BUFFER (122) means the buffer is too
// small and the caller asks again with a larger one. Settings are addressed by property URLs of the form
// zemrocfg://<store>/<Section>/<Key>. Sizes of texts count UTF-16 units including the terminating zero.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/IZemroNotification.h"

class IZemroCore {
 public:
  // Both reserved arguments are 0.
  virtual DWORD RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) = 0;
  // Called once when the program leaves; no notification arrives afterwards.
  virtual DWORD Disconnect() = 0;

  virtual DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetPropertyString(LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetPropertyInt(LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetPropertyInt(LPCWSTR url, int32_t value) = 0;

  // Named values the user interface keeps between runs (window rectangles, element states, list
  // layouts). `size` is in bytes; a read fills the whole buffer or answers an error and leaves it alone.
  virtual DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) = 0;
  virtual DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) = 0;

 protected:
  virtual ~IZemroCore() = default;
};
