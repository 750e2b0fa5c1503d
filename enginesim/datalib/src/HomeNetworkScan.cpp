/*
 * Simulates a scan as one text entry in the engine's state, without a timer or thread: a running
 * scan advances only when its session is read. Starting, reading and stopping each load the entry,
 * decide by its state and write it back if it changed. The results are independent of the session
 * and come straight from a file.
 */
#include "HomeNetworkScan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "EngineState.h"
#include "EngineStore.h"
#include "StoreLocation.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

constexpr int32_t kRunning = 1;
constexpr int32_t kCanceled = 4;
constexpr int32_t kDone = 5;
constexpr int64_t kFullProgress = 100;
// A scan without a count of its own takes ten reads, two seconds of the page's fast polling.
constexpr int32_t kDefaultReads = 10;
constexpr DWORD kServiceNotReachable = 1753;
// Larger results are not the engine's: the file is read no further.
constexpr std::streamsize kLargestResults = 1024 * 1024;

std::optional<HomeNetworkSession> StoredSession(SimulatedEngine& engine) {
  std::string text;
  if (ReadEntry(engine, kStateSection, kStateHomeNetworkSession, text) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The entry is "state;progress;reads", so "1;30;3" is a running scan at 30 % after three reads.
  const size_t first = text.find(';');
  const size_t second = first == std::string::npos ? std::string::npos : text.find(';', first + 1);
  const std::optional<int32_t> state = ParseDecimal(text.substr(0, first));
  const std::optional<int32_t> progress =
      first == std::string::npos ? std::nullopt : ParseDecimal(text.substr(first + 1, second - first - 1));
  const std::optional<int32_t> reads =
      second == std::string::npos ? std::nullopt : ParseDecimal(text.substr(second + 1));
  // A damaged entry counts as no session, so a start can replace it.
  if (!state || !progress || !reads) {
    return std::nullopt;
  }
  return HomeNetworkSession{*state, *progress, *reads};
}

DWORD Store(SimulatedEngine& engine, const HomeNetworkSession& session) {
  return WriteEntry(
      engine, kStateSection, kStateHomeNetworkSession,
      std::to_string(session.state) + ";" + std::to_string(session.progress) + ";" + std::to_string(session.reads));
}

void MoveOn(HomeNetworkSession& session, int32_t readsToFinish) {
  ++session.reads;
  // With 3 reads to finish, the progress goes 33, 66, then 100 together with the done state.
  if (session.reads >= readsToFinish) {
    session.state = kDone;
    session.progress = kFullProgress;
  } else {
    session.progress = kFullProgress * session.reads / readsToFinish;
  }
}

}  // namespace

// The constant is in lower case, so only the argument needs folding.
bool IsHomeNetworkTask(const std::string& taskGuid) { return crt::AsciiToLower(taskGuid) == kHomeNetworkTask; }

std::optional<HomeNetworkSession> ReadHomeNetworkSession(SimulatedEngine& engine) {
  std::optional<HomeNetworkSession> session = StoredSession(engine);
  if (session && session->state == kRunning) {
    // At least 1 keeps the divisor in MoveOn positive; a stored 0 or negative number finishes the
    // scan on its first read.
    MoveOn(*session, std::max(1, StateValue(engine, kStateHomeNetworkScanReads, kDefaultReads)));
    Store(engine, *session);
  }
  return session;
}

DWORD StartHomeNetworkSession(SimulatedEngine& engine) {
  if (StateValue(engine, kStateServiceStopped, 0) != 0) {
    return kServiceNotReachable;
  }
  const std::optional<HomeNetworkSession> current = StoredSession(engine);
  if (current && current->state == kRunning) {
    return ERROR_ALREADY_EXISTS;
  }
  return Store(engine, HomeNetworkSession{kRunning, 0, 0});
}

DWORD StopHomeNetworkSession(SimulatedEngine& engine) {
  std::optional<HomeNetworkSession> current = StoredSession(engine);
  if (!current || current->state != kRunning) {
    return ERROR_SUCCESS;
  }
  // Progress and reads stay as they were, so the canceled session still shows how far it came.
  current->state = kCanceled;
  return Store(engine, *current);
}

std::vector<BYTE> HomeNetworkResults() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return {};
  }
  std::ifstream file(*folder / kHomeNetworkResultsFileName, std::ios::binary);
  std::vector<BYTE> bytes(kLargestResults);
  file.read(reinterpret_cast<char*>(bytes.data()), kLargestResults);
  // Cut to the bytes really read, which is none when the file could not be opened.
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

}  // namespace enginesim
