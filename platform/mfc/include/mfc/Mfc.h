#pragma once

// Everything of the framework stand-in.

#include "mfc/AfxTypes.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
#include "mfc/MessageMap.h"
#include "win32/Win32.h"
