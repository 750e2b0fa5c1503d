/*
 * Plays a scanner that walks real files but takes its findings from scripts. Callers initialise
 * the library, add areas to a record, run the scan and free the record; tskExecData hands the
 * areas to a Scan, which reports each file through the callbacks. Scripts, delay, pending failure
 * and the record of calls sit in one process-wide state. Its lock is held only for short reads and
 * writes and never during a callback, so a callback may itself use the functions that take it.
 */
#include "suite/task/ScanData.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "PrefixScanScript.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "fs/Files.h"

namespace {

using suite::task::ScriptedScanResult;

struct ScannerState {
  std::mutex lock;
  // A flag and not a count: one tskFreeLibrary undoes any number of tskInitLibrary calls.
  bool initialised = false;
  std::map<std::u16string, std::vector<ScriptedScanResult>> scripts;
  DWORD perFileDelay = 0;
  std::optional<DWORD> nextFailure;
  std::vector<std::u16string> calls;
};

ScannerState& State() {
  static ScannerState state;
  return state;
}

void Record(const std::u16string& call) {
  const std::lock_guard guard(State().lock);
  State().calls.push_back(call);
}

using AreaList = std::vector<std::u16string>;

// A file without a script gets one default result, with no inner object and no detection, which is
// a clean one. A script with an empty list gives no result, so such a file gets neither notice nor
// result.
std::vector<ScriptedScanResult> ResultsOf(const std::u16string& fileName) {
  const std::lock_guard guard(State().lock);
  const auto found = State().scripts.find(crt::AsciiToLower(fileName));
  if (found == State().scripts.end()) {
    return {ScriptedScanResult{}};
  }
  return found->second;
}

DWORD PerFileDelay() {
  const std::lock_guard guard(State().lock);
  return State().perFileDelay;
}

// Files of the folder and its subfolders, in the order the file system lists them.
void CollectFiles(const std::u16string& folder, std::vector<std::pair<std::u16string, std::u16string>>& files) {
  WIN32_FIND_DATAW data{};
  const std::u16string base = folder.empty() || folder.back() == u'\\' ? folder : folder + u'\\';
  HANDLE search = FindFirstFileW((base + u"*").c_str(), &data);
  // A folder that cannot be searched adds no files and does not fail the scan.
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::u16string name = data.cFileName;
    // Following these two entries would recurse without end.
    if (name == u"." || name == u"..") {
      continue;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CollectFiles(base + name, files);
    } else {
      files.emplace_back(base + name, name);
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

// One run of tskExecData. A single item record is reused for all callbacks, and the bool results
// of ScanFile and ScanObject say whether to go on.
class Scan {
 public:
  Scan(TSK_SCAN_DATA* data, TSK_ITEM_CALLBACK onItem, TSK_STOP_CALLBACK shouldStop)
      : onItem_(onItem), shouldStop_(shouldStop) {
    item_.data = data;
  }

  void Run(const AreaList& areas) {
    // The whole list is gathered before the first notice, so files a callback creates are not
    // scanned. An area added twice is scanned twice.
    std::vector<std::pair<std::u16string, std::u16string>> files;
    for (const auto& area : areas) {
      CollectFiles(area, files);
    }
    for (const auto& [path, name] : files) {
      if (!ScanFile(path, name)) {
        return;
      }
    }
  }

 private:
  // A stop can come through the byte a callback wrote or through the flag in the caller's record,
  // which is read anew each time.
  bool StopAsked(BYTE stop) const { return stop != 0 || (item_.data->flags & kTskStopRequested) != 0; }

  bool ScanFile(const std::u16string& path, const std::u16string& name) {
    if (StopRequested()) {
      return false;
    }
    // The delay is spent once per file, on its first result, and not again for inner objects.
    bool first = true;
    for (const auto& result : ResultsOf(name)) {
      if (!ScanObject(path + result.innerObject, result.detection, first)) {
        return false;
      }
      first = false;
    }
    return true;
  }

  bool ScanObject(const std::u16string& path, const std::string& detection, bool firstOfFile) {
    BYTE stop = 0;
    item_.detection = nullptr;
    Record(u"notice " + path);
    onItem_(&item_, 1, &stop, path.c_str());
    if (StopAsked(stop)) {
      return false;
    }
    // A stop during the delay ends the scan after the notice, without a result for this file.
    if (firstOfFile && SpendFileTime()) {
      return false;
    }
    TSK_DETECTION found{};
    if (!detection.empty()) {
      found.detected = 1;
      // Copies at most 63 characters; the zeroed record supplies the terminator.
      std::strncpy(found.name, detection.c_str(), sizeof found.name - 1);
      item_.detection = &found;
    }
    Record(u"result " + path + u" " + (detection.empty() ? u"clean" : crt::Utf8ToUtf16(detection)));
    onItem_(&item_, 0, &stop, path.c_str());
    // `found` lives only in this call, so the pointer must not stay in the shared item.
    item_.detection = nullptr;
    return !StopAsked(stop);
  }

  bool StopRequested() {
    BYTE stop = 0;
    shouldStop_(&item_, &stop);
    return StopAsked(stop);
  }

  // The library heeds a stop request while it works on a file: true when one came.
  bool SpendFileTime() {
    const DWORD delay = PerFileDelay();
    if (delay == 0) {
      return false;
    }
    // Mutex and signal are local and serve only the wait. Nothing here notifies the signal; a stop
    // is noticed when the clock has the condition checked again.
    std::mutex lock;
    std::condition_variable signal;
    std::unique_lock held(lock);
    crt::Clock& clock = crt::CurrentClock();
    return clock.WaitUntil(held, signal, clock.DeadlineAfter(delay), [this] { return StopRequested(); });
  }

  TSK_SCAN_ITEM item_{};
  TSK_ITEM_CALLBACK onItem_;
  TSK_STOP_CALLBACK shouldStop_;
};

std::u16string Decimal(DWORD value) { return crt::Utf8ToUtf16(std::to_string(value)); }

std::optional<DWORD> TakeFailure() {
  const std::lock_guard guard(State().lock);
  // Taking the failure also clears it, so it hits one tskExecData only.
  return std::exchange(State().nextFailure, std::nullopt);
}

bool Initialised() {
  const std::lock_guard guard(State().lock);
  return State().initialised;
}

void SetInitialised(bool initialised) {
  const std::lock_guard guard(State().lock);
  State().initialised = initialised;
}

}  // namespace

DWORD tskInitLibrary(DWORD reserved0, DWORD reserved1) {
  Record(u"tskInitLibrary(" + Decimal(reserved0) + u", " + Decimal(reserved1) + u")");
  // Runs without the state's lock, because the script's setters take that lock themselves and it
  // is not recursive.
  suite::task::ReadPrefixScanScript();
  SetInitialised(true);
  return ERROR_SUCCESS;
}

DWORD tskAddArea(LPCWSTR folder, void** areas, DWORD reserved) {
  Record(u"tskAddArea(" + std::u16string(folder != nullptr ? folder : u"") + u", " + Decimal(reserved) + u")");
  if (folder == nullptr || areas == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The first area creates the list. The record owns it from then on, until tskFreeData deletes
  // it.
  if (*areas == nullptr) {
    *areas = new AreaList;
  }
  static_cast<AreaList*>(*areas)->push_back(folder);
  return ERROR_SUCCESS;
}

DWORD tskExecData(TSK_SCAN_DATA* data, TSK_ITEM_CALLBACK onItem, DWORD, TSK_STOP_CALLBACK shouldStop) {
  DWORD status = ERROR_SUCCESS;
  // A scripted failure comes first, so it is answered and used up even when the library is not
  // initialised. A record without areas ends in success with nothing scanned.
  if (const auto failure = TakeFailure()) {
    status = *failure;
  } else if (!Initialised()) {
    status = ERROR_NOT_READY;
  } else if (data == nullptr || onItem == nullptr || shouldStop == nullptr) {
    status = ERROR_INVALID_PARAMETER;
  } else if (data->areas != nullptr) {
    Scan(data, onItem, shouldStop).Run(*static_cast<const AreaList*>(data->areas));
  }
  Record(u"tskExecData() -> " + Decimal(status));
  return status;
}

DWORD tskFreeData(TSK_SCAN_DATA* data) {
  Record(u"tskFreeData()");
  if (data != nullptr) {
    delete static_cast<AreaList*>(data->areas);
    // With the slot null, a repeated call deletes nothing and tskAddArea can start a new list.
    data->areas = nullptr;
  }
  return ERROR_SUCCESS;
}

DWORD tskFreeLibrary() {
  Record(u"tskFreeLibrary()");
  SetInitialised(false);
  return ERROR_SUCCESS;
}

namespace suite::task {

void ScriptFileScan(const std::u16string& fileName, const std::vector<ScriptedScanResult>& results) {
  const std::lock_guard guard(State().lock);
  // Stored in lower case because ResultsOf looks names up that way. A second script for the same
  // name replaces the first.
  State().scripts[crt::AsciiToLower(fileName)] = results;
}

void SetPerFileScanDelay(DWORD milliseconds) {
  const std::lock_guard guard(State().lock);
  State().perFileDelay = milliseconds;
}

void FailNextScan(DWORD status) {
  const std::lock_guard guard(State().lock);
  State().nextFailure = status;
}

// Leaves the initialised flag as it is.
void ClearScannerScripts() {
  const std::lock_guard guard(State().lock);
  State().scripts.clear();
  State().perFileDelay = 0;
  State().nextFailure.reset();
  State().calls.clear();
}

std::vector<std::u16string> RecordedScanCalls() {
  const std::lock_guard guard(State().lock);
  return State().calls;
}

}  // namespace suite::task
