#pragma once

// Documents without a window: loaded, queried and changed through the element functions.

#include "crt/WinTypes.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EngineTypes.h"

struct hlengine_lite;
using HTMLITE = hlengine_lite*;

using HLTRESULT = INT;
inline constexpr HLTRESULT HLT_OK = 0;
inline constexpr HLTRESULT HLT_BAD_PARAMETER = 1;

// Gets the windowless notifications; hdr->code says which record follows.
using HTMLITE_CALLBACK = UINT(HTMLITE hLite, LPNMHDR hdr);

HTMLITE HTMLiteCreateInstance();
HLTRESULT HTMLiteDestroyInstance(HTMLITE hLite);
HLTRESULT HTMLiteLoadHtmlFromMemory(HTMLITE hLite, LPCWSTR baseURI, const BYTE* dataptr, DWORD datasize);
HLTRESULT HTMLiteGetRootElement(HTMLITE hLite, HELEMENT* phe);
HLTRESULT HTMLiteSetCallback(HTMLITE hLite, HTMLITE_CALLBACK* cb);
HLTRESULT HTMLiteSetMediaType(HTMLITE hLite, LPCWSTR mediaType);
HLTRESULT HTMLiteSetTag(HTMLITE hLite, LPVOID tag);
HLTRESULT HTMLiteGetTag(HTMLITE hLite, LPVOID* tag);

// Notifications only a windowless document's host hears: its view would be repainted, a timer of its own
// set, or its cursor changed.
inline constexpr UINT HLN_REFRESH_AREA = 0xB1F;
inline constexpr UINT HLN_SET_TIMER = 0xB20;
inline constexpr UINT HLN_SET_CURSOR = 0xB21;

struct NMHL_REFRESH_AREA {
  NMHDR hdr;
  RECT area{};
};

struct NMHL_SET_TIMER {
  NMHDR hdr;
  UINT_PTR timerId = 0;
  UINT elapseTime = 0;
};

struct NMHL_SET_CURSOR {
  NMHDR hdr;
  UINT cursorId = 0;
};
