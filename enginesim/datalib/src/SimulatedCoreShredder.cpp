// The simulated core's data shredder: the calls check what they are given and hand one job at a time to the
// engine's shredder, which works on real files of the prefix on a thread of its own.

#include <string>
#include <vector>

#include "CallText.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "enginesim/shredder/FreeSpaceFill.h"
#include "enginesim/shredder/ShredTargets.h"

namespace enginesim {
namespace {

using shredder::ShredJob;
using shredder::ShredTarget;

std::string PassArguments(DWORD algorithm, DWORD passes) {
  return "alg=" + std::to_string(algorithm) + ", passes=" + std::to_string(passes);
}

}  // namespace

DWORD SimulatedCore::StartShredding(const std::string& call, const std::string& arguments,
                                    const std::function<DWORD(ShredJob&)>& prepare) {
  std::lock_guard lock(shredStartMutex_);
  ShredJob job;
  bool prepared = false;
  const DWORD status = engine_.Call(call, arguments, [&]() -> DWORD {
    if (shredder_.Running()) {
      return ERROR_BUSY;
    }
    const DWORD checked = prepare(job);
    prepared = checked == ERROR_SUCCESS;
    return checked;
  });
  // Started after the call's line, so the journal has the start before the job's items; no other start can
  // come between, and a running job only ends.
  return prepared ? shredder_.Start(std::move(job)) : status;
}

DWORD SimulatedCore::ShredFiles(LPCWSTR paths, DWORD algorithm, DWORD passes, LPCWSTR trimLetters) {
  const std::vector<std::u16string> entries = shredder::SplitPathsList(paths == nullptr ? u"" : paths);
  const std::string arguments = std::to_string(entries.size()) + " paths, " + PassArguments(algorithm, passes) +
                                ", trim=" + (trimLetters == nullptr ? std::string() : CallText(trimLetters));
  return StartShredding("ShredFiles", arguments, [&](ShredJob& job) -> DWORD {
    if (entries.empty()) {
      return ERROR_INVALID_PARAMETER;
    }
    DWORD status = ERROR_SUCCESS;
    for (const std::u16string& entry : entries) {
      ShredTarget target;
      if (shredder::CheckShredPath(entry, target) != ERROR_SUCCESS) {
        engine_.journal().Record("shred " + CallText(entry.c_str()) + ": refused");
        status = ERROR_ACCESS_DENIED;
      }
      job.targets.push_back(std::move(target));
    }
    job.algorithm = algorithm;
    job.passes = passes;
    return status;
  });
}

DWORD SimulatedCore::ShredFreeSpace(LPCWSTR root, DWORD algorithm, DWORD passes, DWORD freeSpace, DWORD clusterTips,
                                    DWORD mft, DWORD fat) {
  // The cluster tips, the master file table and the FAT have no meaning on the host's file system: journaled only.
  const std::string arguments = CallText(root) + ", " + PassArguments(algorithm, passes) +
                                ", free=" + std::to_string(freeSpace) + ", tips=" + std::to_string(clusterTips) +
                                ", mft=" + std::to_string(mft) + ", fat=" + std::to_string(fat);
  return StartShredding("ShredFreeSpace", arguments, [&](ShredJob& job) -> DWORD {
    ShredTarget drive;
    if (const DWORD status = shredder::CheckDriveRoot(root == nullptr ? u"" : root, drive); status != ERROR_SUCCESS) {
      return status;
    }
    if (freeSpace != 0) {
      job.fill = shredder::FreeSpaceFillFor(drive);
    }
    job.algorithm = algorithm;
    job.passes = passes;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::ShredPartition(LPCWSTR root, DWORD algorithm, DWORD passes) {
  return StartShredding("ShredPartition", CallText(root) + ", " + PassArguments(algorithm, passes),
                        [&](ShredJob& job) -> DWORD {
                          ShredTarget drive;
                          if (const DWORD status = shredder::CheckDriveRoot(root == nullptr ? u"" : root, drive);
                              status != ERROR_SUCCESS) {
                            return status;
                          }
                          if (shredder::HoldsProtectedFolder(drive.windowsPath[0])) {
                            return ERROR_ACCESS_DENIED;
                          }
                          job.targets.push_back(std::move(drive));
                          job.keepTargetFolders = true;
                          job.algorithm = algorithm;
                          job.passes = passes;
                          return ERROR_SUCCESS;
                        });
}

DWORD SimulatedCore::CancelShredding() {
  return engine_.Call("CancelShredding", "", [&]() -> DWORD {
    shredder_.Cancel();
    return ERROR_SUCCESS;
  });
}

}  // namespace enginesim
