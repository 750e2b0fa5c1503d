#pragma once

// The firewall's always-on-top question about a connection no rule covers; the answer goes into the
// firewall's question record.

#include <cstdint>

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

struct ZfwQuestion;
struct ZfwAppInfo;

class ZfwDlg_Question : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the firewall's; `applicationInfo` may be null.
  ZfwDlg_Question(ZfwQuestion* questionRecord, const ZfwAppInfo* applicationInfo);

  ZfwQuestion* question;
  const ZfwAppInfo* appInfo;
  int32_t answer = 0;
};
