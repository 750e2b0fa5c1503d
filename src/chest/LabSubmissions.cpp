#include "chest/LabSubmissions.h"

#include <atomic>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"

namespace {

constexpr DWORD kLocalChest = 0;
constexpr std::u16string_view kPropsMarker = u" Props ";

std::atomic<LabSubmissionSink*>& Sink() {
  static std::atomic<LabSubmissionSink*> sink{nullptr};
  return sink;
}

bool ChestHolds(HANDLE handle, DWORD chestId) {
  HANDLE list = nullptr;
  if (chestOpenList(handle, &list) != ERROR_SUCCESS) {
    return false;
  }
  DWORD entry = 0;
  bool found = false;
  while (!found && chestNextFile(list, &entry) == ERROR_SUCCESS) {
    found = entry == chestId;
  }
  chestCloseList(list);
  return found;
}

}  // namespace

void UseLabSubmissionSink(LabSubmissionSink* sink) { Sink().store(sink); }

DWORD SubmitChestEntryToLab(DWORD chestId) {
  HANDLE handle = nullptr;
  if (chestGetHandle(kLocalChest, &handle) != ERROR_SUCCESS) {
    return 0;
  }
  const bool held = ChestHolds(handle, chestId);
  chestFreeHandle(handle);
  if (LabSubmissionSink* sink = Sink().load(); held && sink != nullptr) {
    sink->SubmitChestEntry(chestId);
  }
  return 0;
}

std::optional<UrlFalsePositive> ParseUrlFalsePositive(std::u16string_view text) {
  const size_t blank = text.find(u' ');
  if (blank == std::u16string_view::npos) {
    return std::nullopt;
  }
  const size_t props = text.find(kPropsMarker, blank + 1);
  if (props == std::u16string_view::npos) {
    return std::nullopt;
  }
  return UrlFalsePositive{std::u16string(text.substr(0, blank)),
                          std::u16string(text.substr(blank + 1, props - blank - 1)),
                          std::u16string(text.substr(props + kPropsMarker.size()))};
}

void ReportUrlFalsePositive(std::u16string_view text) {
  const std::optional<UrlFalsePositive> report = ParseUrlFalsePositive(text);
  if (LabSubmissionSink* sink = Sink().load(); report && sink != nullptr) {
    sink->ReportUrlFalsePositive(*report);
  }
}
