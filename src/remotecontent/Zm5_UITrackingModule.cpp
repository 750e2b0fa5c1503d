/*
 * Appends page views and popup texts to a local file; the data folder is looked up at each entry,
 * and an entry is dropped while it is unknown.
 */
#include "remotecontent/Zm5_UITrackingModule.h"

#include <string>

#include "remotecontent/Utf16LogFile.h"
#include "suite/common/SuiteFolders.h"

namespace {

constexpr int32_t kPageView = 2;

}  // namespace

bool Zm5_UITrackingModule::Accepts(const kdw::ui::logs::LogEntry& entry) const {
  // The search is case-sensitive: "popup" passes under any kind, "Popup" does not.
  return entry.kind == kPageView || entry.text.find(u"popup") != std::u16string::npos;
}

void Zm5_UITrackingModule::Log(int32_t /*kind*/, const char16_t* text) {
  const std::u16string dataFolder = fsGetZemroDataPath();
  if (dataFolder.empty()) {
    return;
  }
  AppendUtf16LogEntry(dataFolder + u"\\Log\\UITracking.log", FormatLogTimePrefix() + text + u'\n',
                      dataFolder + u"\\Log\\UITracking.old", kLogLimit);
}
