#pragma once

// A toaster window. The scheduler makes the object through its request's factory and creates the window only
// when the popup may be shown.

#include "mfc/CWnd.h"

class ZmHtm_Popup : public CWnd {};
