#pragma once

// The chest service as the engine service hosts it: the store opened on the chest folder with its index kept
// loaded, and the chest interface's listener dispatching to the handlers. One per process.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "chest/ChestInterface.h"
#include "crt/WinTypes.h"
#include "rpcrt/Server.h"

// Told the name of each procedure a client calls, before it runs (never its arguments: passwords travel there).
using ChestCallObserver = std::function<void(std::string_view procedure)>;

class ChestRpcServer {
 public:
  // `procedures` below the whole table makes a server of an older version, for tests. Throws the store's
  // failure code as a DWORD, or std::system_error when the listener cannot be made.
  explicit ChestRpcServer(LPCWSTR folder, size_t procedures = kChestProcedureCount, ChestCallObserver observer = {});
  ~ChestRpcServer();
  ChestRpcServer(const ChestRpcServer&) = delete;
  ChestRpcServer& operator=(const ChestRpcServer&) = delete;

  size_t OpenContextCount() const { return server_->OpenContextCount(); }

 private:
  const rpcrt::InterfaceFormat format_;
  std::unique_ptr<rpcrt::Server> server_;
};
