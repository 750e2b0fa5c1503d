/*
 * Deletes, changes and restores entries of the store's object list. Each handler runs its work
 * inside chestRunHandler and finds entries by walking the list and parsing their "ChestId".
 * Changes to the list are followed by chestSaveIndex, while a restore only reads the entry and
 * extracts its data file. Missing entries and refusals come back as statuses, whereas failures in
 * the store's steps leave as exceptions for the frame.
 */
#include "chest/service/ChestEntryHandlers.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chest/service/ChestHandlerFrame.h"
#include "chest/service/ChestRestoreTarget.h"
#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestNumbers.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "rpcrt/ServerBinding.h"

namespace {

constexpr DWORD kValueLength = 260;
constexpr DWORD kRestoreForbidden = 3;

// The buffer is filled with zeros and returned through c_str(), which cuts it at the first zero.
// Returned whole it would keep its full length, and a comparison such as the one with "no" would
// never match.
std::u16string ValueOf(const IkdwObject& entry, const char16_t* name, DWORD length) {
  std::u16string buffer(length, u'\0');
  entry.GetValue(name, buffer.data(), length, u"");
  return buffer.c_str();
}

// An entry whose number does not parse counts as 0, which no caller asks for.
DWORD NumberOf(const IkdwObject& entry) { return chestParseHex(ValueOf(entry, u"ChestId", 50)).value_or(0); }

struct FoundEntry {
  std::unique_ptr<IkdwObject> entry;
  kdwPosition position = nullptr;
};

// Owns each enumerated object in turn and frees it when the next arrives. The first entry with the
// number wins; without one, `entry` is null and `position` must not be used. On a match `position`
// still names that entry, which SetEntryValue needs to delete it.
FoundEntry FindEntry(DWORD number) {
  IkdwObjectList& list = *chestStore().list;
  FoundEntry found;
  for (found.entry.reset(list.EnumObjects(found.position)); found.entry;
       found.entry.reset(list.EnumObjects(found.position))) {
    if (NumberOf(*found.entry) == number) {
      return found;
    }
  }
  return found;
}

// A deleted entry's position names nothing any more, so the walk goes on from the entry before it.
void DeleteEntries(std::vector<DWORD> wanted) {
  // `wanted` shrinks with each match, so the walk stops early once all numbers are found. A number
  // given twice, or one without an entry, stays in it and makes the walk run to the end.
  IkdwObjectList& list = *chestStore().list;
  kdwPosition position = nullptr;
  kdwPosition kept = nullptr;
  for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(position)); entry && !wanted.empty();
       entry.reset(list.EnumObjects(position))) {
    const auto match = std::find(wanted.begin(), wanted.end(), NumberOf(*entry));
    if (match == wanted.end()) {
      kept = position;
      continue;
    }
    *match = wanted.back();
    // Filling the gap with the last number avoids shifting: with 5, 9, 12 wanted, a match on 5
    // leaves 12, 9. `*match` no longer holds the matched number after that, so it is read from the
    // entry again.
    wanted.pop_back();
    const DWORD number = NumberOf(*entry);
    list.DeleteObject(position);
    // With entries A, B, C and B deleted, the walk resumes from A and comes to C next. If A goes
    // first, `kept` is still null and the walk starts from the beginning.
    position = kept;
    chestDeleteDataFile(number);
  }
  chestSaveIndex();
}

DWORD SetEntryValue(DWORD number, LPCWSTR name, LPCWSTR value) {
  // The number is what the other handlers find the entry and its data file by, so it cannot be
  // changed here. `name` must not be null.
  if (std::u16string_view(name) == u"ChestId") {
    return ERROR_INVALID_PARAMETER;
  }
  FoundEntry found = FindEntry(number);
  if (!found.entry) {
    return ERROR_FILE_NOT_FOUND;
  }
  // The value is set before the list is touched, so a refused value leaves the list and the saved
  // index as they were.
  if (const DWORD result = found.entry->SetValue(name, value); result != ERROR_SUCCESS) {
    return result;
  }
  chestStore().list->DeleteObject(found.position);
  chestStore().list->InsertObject(*found.entry);
  chestSaveIndex();
  return ERROR_SUCCESS;
}

DWORD RestoreEntry(DWORD number) {
  const FoundEntry found = FindEntry(number);
  if (!found.entry) {
    return ERROR_FILE_NOT_FOUND;
  }
  // Only the exact lower-case "no" forbids the restore; any other value allows it.
  if (ValueOf(*found.entry, u"Restore", kValueLength) == u"no") {
    return kRestoreForbidden;
  }
  const std::optional<std::u16string> target = chestRestoreTarget(ValueOf(*found.entry, u"OrigFolder", kValueLength),
                                                                  ValueOf(*found.entry, u"OrigFileName", kValueLength));
  if (!target) {
    return ERROR_INVALID_PARAMETER;
  }
  chestExtractDataFile(number, target->c_str());
  return ERROR_SUCCESS;
}

// The file is written only for a client the service may act for. The service's own calls, made outside any
// client's call, act for the service itself.
class ClientImpersonation {
 public:
  ClientImpersonation() : status_(RpcImpersonateClient(nullptr)) {}
  ~ClientImpersonation() {
    if (status_ == RPC_S_OK) {
      RpcRevertToSelf();
    }
  }
  ClientImpersonation(const ClientImpersonation&) = delete;
  ClientImpersonation& operator=(const ClientImpersonation&) = delete;

  // RPC_S_NO_CALL_ACTIVE is not a refusal: nobody is impersonated then, and the destructor has
  // nothing to revert.
  bool Refused() const { return status_ != RPC_S_OK && status_ != static_cast<RPC_STATUS>(RPC_S_NO_CALL_ACTIVE); }

 private:
  const RPC_STATUS status_;
};

}  // namespace

DWORD s_DelFile(const DWORD* numbers, DWORD count) {
  return chestRunHandler(ChestHandler::DelFile, nullptr, [&] {
    DeleteEntries(std::vector<DWORD>(numbers, numbers + count));
    return static_cast<DWORD>(ERROR_SUCCESS);
  });
}

DWORD s_SetValue(ChestCallerContext* caller, DWORD number, LPCWSTR name, LPCWSTR value) {
  return chestRunHandler(ChestHandler::SetValue, caller, [&] { return SetEntryValue(number, name, value); });
}

DWORD s_RestoreFile(ChestCallerContext* caller, DWORD number) {
  return chestRunHandler(ChestHandler::RestoreFile, caller, [&] {
    // In-process use has neither a caller context nor a client to impersonate, so it goes straight
    // to the work.
    if (chestStore().inProcess) {
      return RestoreEntry(number);
    }
    if (caller == nullptr || caller->local != 1) {
      return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    }
    // The guard outlives the evaluation of the return expression, so both the lookup and the
    // writing run as the client. The thread goes back to itself on an exception too.
    const ClientImpersonation impersonation;
    return impersonation.Refused() ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : RestoreEntry(number);
  });
}
