#pragma once

// A toaster whose page loads its message, or a remote-content element, into its "content_frame".

#include "notify/ZmHtm_Popup.h"

class ZmHtm_PopupWithChildFrame : public ZmHtm_Popup {};
