// The simulated sandbox's running programs: the processes its store lists and the programs of the prefix it
// started, which are real processes and really end. It ends only what it lists.

#include <optional>
#include <string>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace enginesim {
namespace {

// Lists, starts and ends the sandbox's programs from two sources: a "|"-separated text entry in
// the store, and sandboxedPrograms_, which holds the programs started here. Listing reads the
// store entry through StoredItems and StoredEntry, appends the running programs and hands both out
// as one buffer. Ending one program asks sandboxedPrograms_ first and rewrites the store entry
// when that does not end it; ending all clears both. The public methods do their work inside
// engine_.Call, under their own name and with their arguments as text.
std::string HandleNumber(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// Splits the entry at each bar: "4:a|7:b" gives "4:a" and "7:b". A failed read and an empty entry
// both give no items, so callers cannot tell them apart.
std::vector<std::string> StoredItems(SimulatedEngine& engine) {
  std::string text;
  std::vector<std::string> items;
  if (ReadEntry(engine, kSandboxSection, kSandboxProcesses, text) != ERROR_SUCCESS || text.empty()) {
    return items;
  }
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    items.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // The last item has no bar after it, so the loop never reaches it; an entry with one item is
  // taken whole here.
  items.push_back(text.substr(start));
  return items;
}

// "<id>:<path>" or "<id>/<parent id>:<path>"; nothing for an item whose ids cannot be read.
std::optional<sandbox::ProcessEntry> StoredEntry(const std::string& item) {
  // The first colon ends the ids, so later ones stay in the path: "12/4:C:\a.exe" gives id 12,
  // parent 4 and path "C:\a.exe".
  const size_t colon = item.find(':');
  if (colon == std::string::npos) {
    return std::nullopt;
  }
  const std::string ids = item.substr(0, colon);
  const size_t slash = ids.find('/');
  const std::optional<int32_t> id = ParseDecimal(ids.substr(0, slash));
  // A missing slash means parent 0, but a slash followed by an unreadable number refuses the whole
  // item.
  const std::optional<int32_t> parent = slash == std::string::npos ? 0 : ParseDecimal(ids.substr(slash + 1));
  if (!id || !parent) {
    return std::nullopt;
  }
  return sandbox::ProcessEntry{static_cast<uint32_t>(*id), static_cast<uint32_t>(*parent),
                               crt::Utf8ToUtf16(item.substr(colon + 1))};
}

// Removes the store's process of that id; false when the store lists none.
bool EndStoredProcess(SimulatedEngine& engine, uint32_t processId) {
  std::string kept;
  bool found = false;
  for (const std::string& item : StoredItems(engine)) {
    const std::optional<sandbox::ProcessEntry> entry = StoredEntry(item);
    if (entry && entry->processId == processId) {
      found = true;
    } else {
      // Items are compared in parsed form but kept as raw text, so an unreadable one such as "x"
      // is written back as it was. Removing 7 from "4:a|7:b|9:c" leaves "4:a|9:c".
      kept += (kept.empty() ? "" : "|") + item;
    }
  }
  // Nothing is written when the id was not found; a failed write also gives false.
  return found && WriteEntry(engine, kSandboxSection, kSandboxProcesses, kept) == ERROR_SUCCESS;
}

}  // namespace

DWORD SimulatedCore::GetSandboxedProcesses(HANDLE config, BYTE** buffer, DWORD* size) {
  return engine_.Call("GetSandboxedProcesses", HandleNumber(config), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    if (buffer == nullptr || size == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<sandbox::ProcessEntry> entries;
    // An unreadable item is left out of the list and does not fail the call.
    for (const std::string& item : StoredItems(engine_)) {
      if (const std::optional<sandbox::ProcessEntry> entry = StoredEntry(item)) {
        entries.push_back(*entry);
      }
    }
    for (sandbox::ProcessEntry& started : sandboxedPrograms_.Running()) {
      entries.push_back(std::move(started));
    }
    HandOutBuffer(sandbox::BuildProcessEntries(entries), buffer, size);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::RunSandboxed(DWORD reserved, LPCWSTR path, DWORD flags, int32_t* result) {
  return engine_.Call("RunSandboxed", std::to_string(reserved) + ", " + CallText(path) + ", " + std::to_string(flags),
                      [&]() -> DWORD {
                        if (path == nullptr || path[0] == u'\0') {
                          return ERROR_INVALID_PARAMETER;
                        }
                        DWORD error = ERROR_SUCCESS;
                        const uint32_t processId = sandboxedPrograms_.Start(path, error);
                        // The result is optional and is written even when Start reports an error,
                        // so callers must go by the returned code.
                        if (result != nullptr) {
                          *result = static_cast<int32_t>(processId);
                        }
                        return error;
                      });
}

DWORD SimulatedCore::TerminateSandboxedProcess(int32_t processId) {
  return engine_.Call("TerminateSandboxedProcess", std::to_string(processId), [&]() -> DWORD {
    // Refused before the cast to unsigned, where -1 would become 4294967295.
    if (processId <= 0) {
      return ERROR_INVALID_PARAMETER;
    }
    const auto id = static_cast<uint32_t>(processId);
    // The store is searched only if no started program was ended, so a stored item with the same
    // id then stays listed.
    return sandboxedPrograms_.End(id) || EndStoredProcess(engine_, id) ? DWORD{ERROR_SUCCESS}
                                                                       : DWORD{ERROR_INVALID_PARAMETER};
  });
}

DWORD SimulatedCore::TerminateAllSandboxedProcesses(HANDLE config) {
  return engine_.Call("TerminateAllSandboxedProcesses", HandleNumber(config), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    sandboxedPrograms_.EndAll();
    // The started programs are already ended by now, whatever this write returns. StoredItems
    // reads the empty text back as no items.
    return WriteEntry(engine_, kSandboxSection, kSandboxProcesses, "");
  });
}

}  // namespace enginesim
