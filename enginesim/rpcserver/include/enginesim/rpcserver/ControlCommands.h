#pragma once

// The daemon's control lines, which the tests that start it write to its standard input: one command a
// line, answered by one line, "ok" or "error: " and the reason.
//
//   state <n>                          property <name> [<value>]        (no value: a null buffer)
//   product <id> [<name>=<value>...]   (found by the next discovery that ends with 0)
//   ids [<id>...]                      (the product ids the service lists, in order)
//   change-product <id> [<name>=<value>...]   change-state <n>   (published to the open subscriptions)
//   return-next <procedure> <status>   fault-next <procedure> <status>   drop-next <procedure>
//   push-status <result> [<status>]    push-notification <result> [<text>]   discovery-end <result>
//   discoveries-end <result>           (every discovery, pending or to come, ends at once)
//   wait-pending <procedure> <count>   wait-journal <line>
//   journal-count <count> <start>      (an error unless exactly <count> journal lines begin with <start>)

#include <string>

namespace enginesim {

class RpcServices;

class ControlCommands {
 public:
  explicit ControlCommands(RpcServices& services) : services_(services) {}

  std::string Run(const std::string& line);

 private:
  RpcServices& services_;
};

}  // namespace enginesim
