#pragma once

// What the engine tells its host: notification codes and the records that come with them.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "win32/Messages.h"

inline constexpr UINT HLN_CREATE_CONTROL = 0xB00;
inline constexpr UINT HLN_LOAD_DATA = 0xB01;
inline constexpr UINT HLN_CONTROL_CREATED = 0xB02;
inline constexpr UINT HLN_DATA_LOADED = 0xB03;
inline constexpr UINT HLN_DOCUMENT_COMPLETE = 0xB04;
inline constexpr UINT HLN_UPDATE_UI = 0xB05;
inline constexpr UINT HLN_DESTROY_CONTROL = 0xB06;
inline constexpr UINT HLN_ATTACH_BEHAVIOR = 0xB07;
inline constexpr UINT HLN_DOCUMENT_LOADED = 0xB0A;

// Kinds of requested data.
inline constexpr UINT HLRT_DATA_HTML = 0;
inline constexpr UINT HLRT_DATA_IMAGE = 1;
inline constexpr UINT HLRT_DATA_STYLE = 2;
inline constexpr UINT HLRT_DATA_CURSOR = 3;
inline constexpr UINT HLRT_DATA_SCRIPT = 4;

// Answers to a load request: go on (with the data put into the record, if any) or drop the request.
inline constexpr UINT LOAD_OK = 0;
inline constexpr UINT LOAD_DISCARD = 1;

struct NMHL_LOAD_DATA {
  NMHDR hdr;
  LPCWSTR uri = nullptr;
  LPVOID outData = nullptr;
  DWORD outDataSize = 0;
  UINT dataType = 0;
  HELEMENT principal = nullptr;
  HELEMENT initiator = nullptr;
};
