#pragma once

// What the runtime's fuzz targets share: the interface they speak (one procedure of each kind of parameter
// list, under the identifier and version the seeds' frames carry) and a connection fed with the input.

#include <algorithm>
#include <cstdlib>
#include <span>

#include <sys/socket.h>
#include <unistd.h>

#include "machine/UniqueFd.h"
#include "rpcrt/InterfaceFormat.h"

namespace rpcrt::fuzzing {

inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Small enough to sit in a socket's buffer whole, so one thread can write it all before anyone reads.
inline constexpr size_t kStreamedBytes = 64 * 1024;

// A connected pair whose sending end has sent the input's first kStreamedBytes and ended its direction.
struct FedConnection {
  machine::UniqueFd receiving;
  machine::UniqueFd sending;
  std::span<const uint8_t> sent;
};

inline FedConnection Feed(std::span<const uint8_t> bytes) {
  int ends[2];
  Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
  FedConnection fed{machine::UniqueFd(ends[1]), machine::UniqueFd(ends[0]),
                    bytes.first(std::min(bytes.size(), kStreamedBytes))};
  Check(write(ends[0], fed.sent.data(), fed.sent.size()) == static_cast<ssize_t>(fed.sent.size()));
  shutdown(ends[0], SHUT_WR);
  return fed;
}

inline const InterfaceFormat& FuzzInterface() {
  static const InterfaceFormat format{
      {0x03020100, 0x0504, 0x0706, {0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}},
      1,
      0,
      {
          {"Nothing", false, {}},
          {"Longs", false, {Param::InLong, Param::OutLong}},
          {"Strings", false, {Param::InString, Param::InString, Param::OutBytes}},
          {"Contexts", false, {Param::OutContext, Param::InOutContext, Param::InContext}},
          {"Wait", true, {Param::InContext, Param::InLong, Param::OutBytes, Param::OutLong}},
          {"Arrays",
           false,
           {Param::InBytes, Param::InWideString, Param::InPairs, Param::InLongs, Param::InOutLong, Param::OutHyper}},
      }};
  return format;
}

}  // namespace rpcrt::fuzzing
