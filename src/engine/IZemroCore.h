#pragma once

// The engine core as the data library hands it out (kdwGetZemro). The caller never deletes it; it stays
// valid until kdwFreeZemro. Status 0 is success; ERROR_INSUFFICIENT_BUFFER (122) means the buffer is too
// small and the caller asks again with a larger one. Settings are addressed by property URLs of the form
// zemrocfg://<store>/<Section>/<Key>. Sizes of texts count UTF-16 units including the terminating zero.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/IZemroNotification.h"

inline constexpr DWORD kStatusRecordSize = 1360;
// The second 32-bit word of the status record carries this bit while the engine service is stopped.
inline constexpr DWORD kStatusWordOffset = 4;
inline constexpr DWORD kStatusServiceStopped = 0x1000;
// The program version word: major in bits 24-31, minor in 16-23, build in 0-15.
inline constexpr DWORD kStatusVersionOffset = 0x68;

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

  // A scan task's settings: the marker "***TaskGUID***" in the URL stands for the task given.
  virtual DWORD GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) = 0;
  // A shield's settings: the marker store "***ProviderINI***" stands for the provider named.
  virtual DWORD GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) = 0;
  virtual DWORD SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) = 0;
  virtual DWORD GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) = 0;
  virtual DWORD SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) = 0;

  // Fills the caller's zeroed status record of kStatusRecordSize bytes; see the offsets below.
  virtual DWORD GetStatus(BYTE* record, DWORD size) = 0;
  // The installed edition type (1 Starter, 2 Advanced, 3 Complete, 12 Summit, 14 Workplace).
  virtual int32_t GetEdition() = 0;

  // Named values the user interface keeps between runs (window rectangles, element states, list
  // layouts). `size` is in bytes; a read fills the whole buffer or answers an error and leaves it alone.
  virtual DWORD GetUIValue(LPCWSTR name, void* buffer, DWORD size) = 0;
  virtual DWORD SetUIValue(LPCWSTR name, const void* data, DWORD size) = 0;

 protected:
  virtual ~IZemroCore() = default;
};
