#pragma once

// What the engine tells its host: notification codes and the records that come with them.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/EventTypes.h"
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

// 0xB00 and 0xB02: a window for an element whose "type" names a window class.
struct NMHL_CREATE_CONTROL {
  NMHDR hdr;
  HELEMENT helement = nullptr;
  HWND inHwndParent = nullptr;
  HWND outControlHwnd = nullptr;
  LPARAM reserved1 = 0;
  LPARAM reserved2 = 0;
};

// 0xB06: the element of a control window leaves the document.
struct NMHL_DESTROY_CONTROL {
  NMHDR hdr;
  HELEMENT helement = nullptr;
  HWND inoutControlHwnd = nullptr;
  DWORD reserved1 = 0;
};

// 0xB03: data the engine fetched itself arrived (status 200), or could not be had (status 404).
struct NMHL_DATA_LOADED {
  NMHDR hdr;
  LPCWSTR uri = nullptr;
  LPVOID data = nullptr;
  DWORD dataSize = 0;
  UINT dataType = 0;
  UINT status = 0;
};

// 0xB07: the host may give a handler for one behaviour name of an element by filling the out fields.
struct NMHL_ATTACH_BEHAVIOR {
  NMHDR hdr;
  HELEMENT element = nullptr;
  LPCSTR behaviorName = nullptr;
  LPELEMENT_EVENT_PROC elementProc = nullptr;
  LPVOID elementTag = nullptr;
  UINT elementEvents = 0;
};

// 0xB0A and 0xB04: a document (the window's top one, or a frame's) was loaded or completed.
struct NMHL_DOCUMENT_COMPLETE {
  NMHDR hdr;
  HELEMENT root = nullptr;
  UINT elementUid = 0;
};
