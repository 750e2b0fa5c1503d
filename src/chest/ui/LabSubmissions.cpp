/*
 * Gathers what the lab needs about an item and offers it through the submit-file dialog. For a
 * chest entry the way leads from a chest handle through a walk that finds the entry's values to a
 * temporary copy and a report; for a web address one text is split and a report is offered without
 * a file. Both ways meet in Offer, which returns once the dialog has ended, so the request and the
 * copy outlive their use.
 */
#include "chest/ui/LabSubmissions.h"

#include <array>
#include <utility>
#include <vector>

#include "chest/ChestClient.h"
#include "chest/ChestLocalMode.h"
#include "chest/service/ChestLocalOperations.h"
#include "chest/ui/ChestSubmitHost.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "suite/base/Base.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"

namespace {

constexpr std::u16string_view kPropsMarker = u" Props ";
constexpr DWORD kFalsePositiveFlags = 4;
constexpr DWORD kNoMoreEntries = 18;
constexpr DWORD kValueLength = 1000;
constexpr DWORD kComputerNameLength = 256;
constexpr int kLogLevel = 7;

// The copy of a quarantined file exists only while it is offered: it goes with this object on every path.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(std::u16string path) : path_(std::move(path)) {}
  ~TemporaryCopy() { DeleteFileW(path_.c_str()); }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
};

// A failure gives an empty name and does not hold up the report.
std::u16string ComputerName() {
  std::array<WCHAR, kComputerNameLength> name{};
  return basGetComputerName(name.data(), kComputerNameLength) == ERROR_SUCCESS ? std::u16string(name.data())
                                                                               : std::u16string();
}

// The sent flag is the dialog's answer; a dialog that could not run sent nothing.
bool Offer(settings::SubmitRequest& request, bool useHtml) {
  ChestSubmitHost* host = CurrentChestSubmitHost();
  return host != nullptr && host->ShowSubmitFileDialog(request, useHtml) == ERROR_SUCCESS && request.result == 1;
}

ChestEntryInfo ReadEntry(ChestList* list, DWORD chestId) {
  ChestEntryInfo entry;
  // Set before the walk, so the entry carries its id even if the list yields no values.
  entry.ChestId = chestId;
  std::vector<char16_t> name(kValueLength);
  std::vector<char16_t> value(kValueLength);
  // A null cursor starts the enumeration; it has to be kept between the calls, as it holds the
  // place reached.
  kdwPosition cursor = nullptr;
  while (chestEnumElements(list, &cursor, name.data()) == ERROR_SUCCESS) {
    // A value that cannot be read is skipped, and the remaining ones are still stored.
    if (chestGetValue(list, name.data(), value.data(), kValueLength) == ERROR_SUCCESS) {
      StoreChestValue(entry, name.data(), value.data());
    }
  }
  return entry;
}

// Any answer of the walk but a match ends it without an entry.
std::optional<ChestEntryInfo> FindEntry(HANDLE handle, DWORD chestId) {
  ChestList* listed = nullptr;
  if (chestOpenList(handle, &listed) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const UniqueChestList list(listed);
  DWORD id = 0;
  DWORD code = ERROR_SUCCESS;
  while ((code = chestNextFile(list.get(), &id)) == ERROR_SUCCESS) {
    if (id == chestId) {
      // The values are read while the walk stands on the matching file, before another
      // chestNextFile could move it on.
      return ReadEntry(list.get(), chestId);
    }
  }
  // Running out of entries is the normal end for an unknown id, so only other codes are logged.
  if (code != kNoMoreEntries) {
    logDebugA(kLogLevel, "The chest's entry list ended with error %lu", code);
  }
  return std::nullopt;
}

}  // namespace

bool SendChestEntryReport(ChestEntryInfo& entry, HANDLE handle, bool falsePositive) {
  std::array<WCHAR, MAX_PATH> path{};
  if (fsGetZemroTempFileName(path.data(), MAX_PATH) != ERROR_SUCCESS) {
    return false;
  }
  // Takes charge of the file before the extraction, so a copy that failed halfway is deleted as
  // well.
  const TemporaryCopy copy(path.data());
  std::u16string report = ChestAnalysisReport(entry, ComputerName());
  // In local mode the handle plays no part; otherwise the copy is requested through it.
  const DWORD extracted = chestLocalMode ? chestGetFileLoc(entry.ChestId, copy.Path().c_str())
                                         : GetFileFromChestRpc(handle, entry.ChestId, copy.Path().c_str());
  if (extracted != ERROR_SUCCESS) {
    logDebugA(kLogLevel, "Chest entry %lu is not submitted: its copy failed with error %lu", entry.ChestId, extracted);
    // True although nothing was offered: false stands only for a temporary file that could not be
    // had.
    return true;
  }
  AppendWindowsVersion(report);
  settings::SubmitRequest request;
  request.path = copy.Path();
  request.displayName = crt::FormatW(u"[%s] %s", u"Chest", ChestEntryFullPath(entry));
  request.flags = falsePositive ? kFalsePositiveFlags : 0;
  request.scanOrigin = std::move(report);
  if (Offer(request, true)) {
    // Changes only the caller's entry, and only after a real submission; a cancelled dialog leaves
    // the old time in place.
    entry.SubmitTime = static_cast<int32_t>(static_cast<uint32_t>(_time64(nullptr)));
  }
  return true;
}

DWORD SubmitChestEntryToLab(DWORD chestId) {
  HANDLE opened = nullptr;
  if (chestGetHandle(nullptr, &opened) != ERROR_SUCCESS) {
    return 0;
  }
  const UniqueChestHandle handle(opened);
  // An id that the chest does not hold ends here with no dialog.
  if (std::optional<ChestEntryInfo> entry = FindEntry(handle.get(), chestId)) {
    SendChestEntryReport(*entry, handle.get(), true);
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
  const std::optional<UrlFalsePositive> parsed = ParseUrlFalsePositive(text);
  if (!parsed) {
    return;
  }
  std::u16string report = UrlFalsePositiveReport(*parsed, ComputerName(), _time64(nullptr));
  AppendWindowsVersion(report);
  // No path is set, as there is no file to send: the request carries the report and the
  // properties.
  settings::SubmitRequest request;
  request.flags = kFalsePositiveFlags;
  request.scanOrigin = std::move(report);
  request.extraData = parsed->properties;
  // The answer is dropped, because there is no entry whose submit time could be set.
  Offer(request, false);
}
