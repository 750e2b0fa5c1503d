#pragma once

// An interface as both sides see it: identifier, version, and each procedure's parameters in order.
// Client stubs marshal from these tables and servers dispatch from them, so the two cannot disagree.

#include <cstddef>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

namespace rpcrt {

enum class Param : uint8_t {
  InLong,        // LONG
  OutLong,       // LONG*
  InString,      // const char*, zero-terminated, never null
  OutBytes,      // unsigned char** and LONG*: a buffer the runtime allocates, and its length
  OutContext,    // RPC_CLIENT_CONTEXT*
  InOutContext,  // RPC_CLIENT_CONTEXT*: the server may close it
  InContext,     // RPC_CLIENT_CONTEXT, never null
  InOutLong,     // LONG*: sent, and replaced by the server's answer
  InBytes,       // ByteArray: bytes and their count
  InWideString,  // const WCHAR*, zero-terminated, never null
  InPairs,       // PairArray: pairs of wide strings, either of which may be null
  InLongs,       // LongArray
  OutHyper,      // LONGLONG*
};

bool IsInput(Param param);
bool IsOutput(Param param);

struct ProcedureFormat {
  std::string_view name;
  bool asynchronous = false;
  std::vector<Param> params;
};

struct InterfaceFormat {
  GUID id;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  std::vector<ProcedureFormat> procedures;
};

// What a client stub gives the runtime: the interface and the routines for [out] buffers.
struct StubDescriptor {
  const InterfaceFormat* format = nullptr;
  void* (*allocate)(size_t size) = nullptr;
  void (*free)(void* block) = nullptr;
};

}  // namespace rpcrt
