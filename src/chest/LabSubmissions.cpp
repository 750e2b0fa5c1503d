/*
 * Passes chest entries and address reports on to one process-wide sink, held in an atomic pointer.
 * An entry goes to the sink only after a walk through the chest's list has found its number; a
 * report goes only when its text parses. The submission answers 0 even when the chest cannot be
 * opened or nothing was sent.
 */
#include "chest/LabSubmissions.h"

#include <atomic>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"

namespace {

constexpr std::u16string_view kPropsMarker = u" Props ";

std::atomic<LabSubmissionSink*>& Sink() {
  static std::atomic<LabSubmissionSink*> sink{nullptr};
  return sink;
}

bool ChestHolds(HANDLE handle, DWORD chestId) {
  ChestList* listed = nullptr;
  if (chestOpenList(handle, &listed) != ERROR_SUCCESS) {
    return false;
  }
  const UniqueChestList list(listed);
  DWORD entry = 0;
  bool found = false;
  // A failing step ends the walk just as the end of the list does, so an entry not reached by then
  // counts as not held.
  while (!found && chestNextFile(list.get(), &entry) == ERROR_SUCCESS) {
    found = entry == chestId;
  }
  return found;
}

}  // namespace

void UseLabSubmissionSink(LabSubmissionSink* sink) { Sink().store(sink); }

DWORD SubmitChestEntryToLab(DWORD chestId) {
  HANDLE opened = nullptr;
  if (chestGetHandle(nullptr, &opened) != ERROR_SUCCESS) {
    return 0;
  }
  // The temporary handle lives until this statement ends: open throughout the walk, released
  // before the sink is called.
  const bool held = ChestHolds(UniqueChestHandle(opened).get(), chestId);
  // One load serves both the test and the call, so a sink changed meanwhile cannot turn the tested
  // pointer into null.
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
  // The search starts after the first blank, so the marker needs a blank of its own: "a Props b"
  // is ignored. In "host/x Bad Name Props k=v" the blank is at 6 and the marker at 15, which
  // leaves 15 - 6 - 1 = 8 characters, "Bad Name", for the detection.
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
