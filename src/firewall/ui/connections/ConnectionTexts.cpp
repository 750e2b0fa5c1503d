/*
 * Classifies connection states and protocols and turns them, and application paths, into what the
 * list displays.
 */
#include "firewall/ui/connections/ConnectionTexts.h"

#include <array>

namespace zfw_connection_list {
namespace {

constexpr uint8_t kTcp = 6;
constexpr uint8_t kUdp = 17;
constexpr uint32_t kTcpEstablished = 4;
constexpr uint32_t kUdpActive = 15;

// Indexed by state minus 1: state 4 gives 309, and the listening states 12 and 17 both give 308.
constexpr std::array<UINT, 17> kStateTexts = {850, 851, 852, 309, 853, 854, 311, 855, 856,
                                              310, 860, 308, 850, 857, 858, 859, 308};

}  // namespace

bool IsListeningState(uint32_t state) { return state == 12 || state == 17; }

bool IsShownInSimpleView(const ZfwConnection& connection) {
  return (connection.protocol == kTcp && connection.state == kTcpEstablished) ||
         (connection.protocol == kUdp && connection.state == kUdpActive);
}

// The lower bound is tested first, since state 0 minus 1 would wrap to a huge index.
UINT StateTextId(uint32_t state) { return state >= 1 && state <= kStateTexts.size() ? kStateTexts[state - 1] : 0; }

std::u16string ProtocolText(uint8_t protocol) {
  if (protocol == kTcp) {
    return u"TCP";
  }
  return protocol == kUdp ? u"UDP" : u"";
}

std::u16string FileNameOfPath(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  // "C:\apps\tool.exe" gives "tool.exe" and "\tool.exe" stays whole; a path that ends in a
  // backslash gives an empty text.
  return slash == std::u16string::npos || slash == 0 ? path : path.substr(slash + 1);
}

}  // namespace zfw_connection_list
