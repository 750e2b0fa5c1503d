#pragma once

// What a client of the runtime writes on a new connection once it is admitted, for tests whose peers write it
// from processes of their own.

#include <cstdint>
#include <vector>

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt::testing {

inline void AppendFrame(std::vector<uint8_t>& bytes, FrameKind kind, const InterfaceFormat& format, UINT procedure,
                        const std::vector<uint8_t>& body) {
  const FrameHeader header{kind, 1, PackInterfaceVersion(format.majorVersion, format.minorVersion), procedure,
                           static_cast<uint32_t>(body.size())};
  const auto headerBytes = EncodeFrameHeader(header);
  bytes.insert(bytes.end(), headerBytes.begin(), headerBytes.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
}

// The Bind frame of a new association with `format`'s interface, then the request of `procedure`.
inline std::vector<uint8_t> BindAndRequest(const InterfaceFormat& format, UINT procedure, const ParamValues& inputs) {
  std::vector<uint8_t> bind(16, 0x5A);
  const auto little = [&bind](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bind.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
  };
  little(format.id.Data1, 4);
  little(format.id.Data2, 2);
  little(format.id.Data3, 2);
  bind.insert(bind.end(), format.id.Data4, format.id.Data4 + 8);
  std::vector<uint8_t> bytes;
  AppendFrame(bytes, FrameKind::Bind, format, 0, bind);
  AppendFrame(bytes, FrameKind::Request, format, procedure, EncodeRequest(format.procedures[procedure], inputs));
  return bytes;
}

}  // namespace rpcrt::testing
