#pragma once

// How the chest client's operations call the service: the handle's record, one procedure at a time with its
// RPC failure turned into a thrown code, and the password procedures with their fallback for an older server.

#include <initializer_list>

#include "chest/ChestInterface.h"
#include "crt/WinTypes.h"
#include "rpcrt/ClientCall.h"

// What a handle points at: the context the service made for us, and the binding its calls go over (the
// runtime's context records do not carry one).
struct ChestHandleRecord {
  RPC_BINDING_HANDLE binding = nullptr;
  RPC_CLIENT_CONTEXT context = nullptr;
};

// Throws the procedure's status when it is not 0, or the RPC failure's code (1753 as 0x7FFF100B).
void chestCall(HANDLE handle, ChestProcedure procedure, std::initializer_list<rpcrt::Argument> arguments);
// The same for a password procedure: `rest` are the arguments after the password. A server that does not know
// the procedure (1745) is asked once more with the procedure of the same meaning without password.
void chestCallWithPassword(HANDLE handle, ChestProcedure procedure, LPCWSTR password,
                           std::initializer_list<rpcrt::Argument> rest);
// The code an RPC failure is answered with.
DWORD chestRpcFailureCode(RPC_STATUS status);
