#pragma once

// The frame every chest handler runs in, chosen by the handler from one table: whether a caller must have
// come over the local transport (checked before the lock, in hosted use only), the lock, the index loaded for
// the operation in in-process use, the codes it answers and the change notification after a success.

#include <functional>

#include "chest/service/ChestCallerContext.h"
#include "crt/WinTypes.h"

enum class ChestHandler {
  GetList,
  AddFile,
  DelFile,
  GetFile,
  NewFile,
  AppFile,
  EndFile,
  SetValue,
  GetChestSpace,
  RestoreFile,
  AddFileLoc,
  GetFileLoc,
  OpenListLoc,
};

// The work's own status (a missing entry, a refused restore), or the code of its failure; either is logged
// once under the handler's name. A refused caller answers 5 whatever else the handler reports.
DWORD chestRunHandler(ChestHandler handler, ChestCallerContext* caller, const std::function<DWORD()>& work);

// Whether the context made what the number names (a snapshot, a reservation): one caller must not read or
// finish another's. In-process callers have no context and own everything.
bool chestOwns(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number);
void chestTakeOwnership(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number);
void chestGiveUpOwnership(ChestCallerContext* caller, std::set<DWORD> ChestCallerContext::*owned, DWORD number);
