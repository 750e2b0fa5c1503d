#pragma once

// The window a dialog opened from anywhere belongs to.

#include "mfc/CWnd.h"

// The application's main window while it exists and is visible, else the desktop.
CWnd* GetDialogParentWindow();
