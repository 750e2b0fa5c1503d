#include "ShredderSinkReports.h"

#include <utility>

#include "SimulatedEngine.h"
#include "engine/interfaces/IZemroNotification.h"

namespace enginesim {

void ShredderSinkReports::OnItem(const std::u16string& windowsPath, int32_t action) {
  Notify(kItemKind, action, windowsPath.c_str());
}

void ShredderSinkReports::OnPercent(int32_t percent) { Notify(kPercentKind, percent, nullptr); }

void ShredderSinkReports::OnJournalLine(std::string line) { engine_.journal().Record(std::move(line)); }

void ShredderSinkReports::OnEnd(bool succeeded) { Notify(kEndKind, succeeded ? 1 : 0, nullptr); }

// Without a registered program nobody hears the progress; the job goes on all the same.
void ShredderSinkReports::Notify(int32_t kind, int32_t value, const char16_t* path) {
  if (IZemroNotification* sink = engine_.core().NotificationSink()) {
    sink->OnShredderProgress(kind, value, path);
  }
}

}  // namespace enginesim
