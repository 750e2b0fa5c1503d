#pragma once

// The chest's RPC interface, one table for the client's stubs and the service's dispatch. Procedures 11 to 17
// take the caller's settings password first; a server of an older version knows only 0 to 10.

#include <cstddef>

#include "rpcrt/InterfaceFormat.h"

enum ChestProcedure : UINT {
  kChestOpenContext,
  kChestCloseContext,
  kChestGetList,
  kChestAddFile,
  kChestDelFile,
  kChestGetFile,
  kChestNewFile,
  kChestAppFile,
  kChestEndFile,
  kChestSetValue,
  kChestGetChestSpace,
  kChestAddFilePwd,
  kChestDelFilePwd,
  kChestNewFilePwd,
  kChestAppFilePwd,
  kChestEndFilePwd,
  kChestSetValuePwd,
  kChestRestoreFilePwd,
};

inline constexpr size_t kChestProcedureCount = kChestRestoreFilePwd + 1;
// What a server of the version before the password procedures serves.
inline constexpr size_t kChestProceduresWithoutPassword = kChestGetChestSpace + 1;

const rpcrt::InterfaceFormat& ChestInterface();
// The table as a server that knows only the first `count` procedures has it.
rpcrt::InterfaceFormat ChestInterfaceUpTo(size_t count);
const rpcrt::StubDescriptor& ChestStub();

// The procedure without password that means the same as a password procedure.
ChestProcedure ChestProcedureWithoutPassword(ChestProcedure procedure);
