#pragma once

// The framework's OLE start-up and the parameter-type strings of its automation calls (InvokeHelper,
// SetProperty): one type code a parameter, e.g. VTS_BSTR VTS_BSTR for two texts given as LPCOLESTR.

#include "com/Variant.h"

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"

// OLE for the calling thread (apartment-threaded); false when the thread is in the other model.
BOOL AfxOleInit();
// Lets windows host ActiveX controls (CWnd::CreateControl); until then creating a control fails.
void AfxEnableControlContainer();
