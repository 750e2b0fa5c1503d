#pragma once

// The software-health service as the user interface drives it.

#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"
#include "engine/rpc/IDisposable.h"

namespace zsp::rpc {

class IServerControl {
 public:
  // The service's state as a number: 1 to 4 from queryState, 0 to 4 from a subscription, which delivers
  // 0 when it fails for good.
  enum ServerStatus : LONG {};
  using StatusHandler = boost::function<void(ServerStatus)>;

  virtual ~IServerControl() = default;
  virtual bool start() = 0;
  virtual bool stop() = 0;
  virtual ServerStatus queryState() = 0;
  virtual bool reinitialize() = 0;
  // The handler runs on the subscription's own thread.
  virtual boost::shared_ptr<IDisposable> subscribe(const StatusHandler& handler) = 0;
  virtual std::string queryProperty(const char* name) = 0;
};

// Throws RpcClientBindingFailed when the binding cannot be made.
boost::shared_ptr<IServerControl> CreateServerControlClient();

}  // namespace zsp::rpc
