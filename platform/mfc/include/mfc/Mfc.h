#pragma once

// Everything of the framework stand-in.

#include "mfc/AfxResources.h"
#include "mfc/AfxTypes.h"
#include "mfc/CCmdTarget.h"
#include "mfc/CDC.h"
#include "mfc/CDialog.h"
#include "mfc/CGdiObject.h"
#include "mfc/CHeaderCtrl.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CScrollBar.h"
#include "mfc/CString.h"
#include "mfc/CTreeCtrl.h"
#include "mfc/CWinApp.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
#include "mfc/MessageMap.h"
#include "win32/Win32.h"
