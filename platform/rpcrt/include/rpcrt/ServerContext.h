#pragma once

namespace rpcrt {

// What a server keeps behind a context handle. Rundown runs when the client that holds the handle goes
// away (its process ended or it freed its binding) without closing it.
class ServerContext {
 public:
  virtual ~ServerContext() = default;
  virtual void Rundown() {}
};

}  // namespace rpcrt
