#pragma once

// Commands sent to an object by group and number, as the shell sends its service objects theirs.

#include "com/Unknown.h"
#include "com/Variant.h"

inline constexpr IID IID_IOleCommandTarget = com::GuidLiteral("B722BCCB-4E68-101B-A2BC-00AA00404770");
// The group of the commands a shell sends the service objects it starts.
inline constexpr GUID CGID_ShellServiceObject = com::GuidLiteral("000214D2-0000-0000-C000-000000000046");

inline constexpr DWORD SSOCMDID_OPEN = 2;
inline constexpr DWORD SSOCMDID_CLOSE = 3;

inline constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;
inline constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);
inline constexpr HRESULT OLECMDERR_E_UNKNOWNGROUP = static_cast<HRESULT>(0x80040104);

struct OLECMD {
  ULONG cmdID = 0;
  DWORD cmdf = 0;
};

struct OLECMDTEXT {
  DWORD cmdtextf = 0;
  ULONG cwActual = 0;
  ULONG cwBuf = 0;
  char16_t rgwz[1] = {};
};

struct IOleCommandTarget : IUnknown {
  virtual HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) = 0;
  virtual HRESULT Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in, VARIANT* out) = 0;

 protected:
  ~IOleCommandTarget() = default;
};
