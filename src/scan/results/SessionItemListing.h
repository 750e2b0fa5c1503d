#pragma once

// Reading a session's detected items and scan errors from the engine's log into result rows: detections that can
// be acted on go to the threats, scan errors and objects in memory to the errors. The engine records each item as
// listed, all in one batch.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "scan/results/CScanResultEntry.h"
#include "scan/results/ScanResultsSummary.h"

class IZemroCore;
class IZemroLog;

// One item as the log gives it.
struct SessionItemRecord {
  std::u16string object;
  std::u16string detection;
  int32_t kind = 0;
  int32_t errorCode = 0;
  int32_t status = 0;
  int64_t value = 0;
};

struct SessionListing {
  std::vector<std::unique_ptr<CScanResultEntry>> threats;
  std::vector<std::unique_ptr<CScanResultEntry>> errors;
};

// `webLike`: the items of the e-mail, web, network or script shield, whose action cell shows string 342.
std::unique_ptr<CScanResultEntry> MakeResultEntry(const SessionItemRecord& item, bool webLike);
// Adds each item of the session to the listing and counts the actionable ones in `summary`; nothing when the log
// cannot open the session.
void ListSessionItems(IZemroCore& core, IZemroLog& log, int32_t session, bool webLike, ScanResultsSummary& summary,
                      SessionListing& listing);

// The engine's kind flags of an item: 0x20000 for kind 1, 0x10000 for kind 2, else 0.
DWORD KindFlags(int32_t kind);
// A detection whose name begins with "Rootkit:" in any letter case.
bool IsRootkit(std::u16string_view detection);
