#pragma once

// Opens the dialog that sends a file to the virus lab: the HTML one, or the older resource dialog that reports
// false positives only. The opener reads the request's result afterwards.

#include "crt/WinTypes.h"
#include "settings/submit/SubmitRequest.h"

class ZmAppContext;

namespace settings {

// 87 without a request, 8 when memory runs out, else 0.
[[nodiscard]] DWORD ShowSubmitFileDialog(ZmAppContext& application, SubmitRequest* request, bool useHtml);

}  // namespace settings
