#pragma once

// The application's popup manager: the toaster manager with the program's popup windows.

#include "notify/ZmToasterManager.h"

class ZmPopupManager : public ZmToasterManager {};
