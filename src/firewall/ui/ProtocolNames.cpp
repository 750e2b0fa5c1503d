/*
 * Turns a protocol number into the text to show for it. The combined TCP/UDP value is tried first,
 * then the keyword table, and whatever is left is written as decimal digits, so negative and
 * unknown numbers still give a text.
 */
#include "firewall/ui/ProtocolNames.h"

#include <array>

#include "crt/Utf.h"

namespace fw_log_connections {
namespace {

// Indexed by the protocol number; an empty entry has no keyword.
constexpr std::array<const char*, 141> kKeywords = {
    "HOPOPT",      "ICMP",          "IGMP",        "GGP",        "IP",           "ST",
    "TCP",         "CBT",           "EGP",         "IGP",        "BBN-RCC-MON",  "NVP-II",
    "PUP",         "ARGUS (deprecated)", "EMCON",  "XNET",       "CHAOS",        "UDP",
    "MUX",         "DCN-MEAS",      "HMP",         "PRM",        "XNS-IDP",      "TRUNK-1",
    "TRUNK-2",     "LEAF-1",        "LEAF-2",      "RDP",        "IRTP",         "ISO-TP4",
    "NETBLT",      "MFE-NSP",       "MERIT-INP",   "DCCP",       "3PC",          "IDPR",
    "XTP",         "DDP",           "IDPR-CMTP",   "TP++",       "IL",           "IPv6",
    "SDRP",        "IPv6-Route",    "IPv6-Frag",   "IDRP",       "RSVP",         "GRE",
    "DSR",         "BNA",           "ESP",         "AH",         "I-NLSP",       "SWIPE (deprecated)",
    "NARP",        "Min-IPv4",      "TLSP",        "SKIP",       "IPv6-ICMP",    "IPv6-NoNxt",
    "IPv6-Opts",   "",              "CFTP",        "",           "SAT-EXPAK",    "KRYPTOLAN",
    "RVD",         "IPPC",          "",            "SAT-MON",    "VISA",         "IPCV",
    "CPNX",        "CPHB",          "WSN",         "PVP",        "BR-SAT-MON",   "SUN-ND",
    "WB-MON",      "WB-EXPAK",      "ISO-IP",      "VMTP",       "SECURE-VMTP",  "VINES",
    "TTP",         "NSFNET-IGP",    "DGP",         "TCF",        "EIGRP",        "OSPFIGP",
    "Sprite-RPC",  "LARP",          "MTP",         "AX.25",      "IPIP",         "MICP (deprecated)",
    "SCC-SP",      "ETHERIP",       "ENCAP",       "",           "GMTP",         "IFMP",
    "PNNI",        "PIM",           "ARIS",        "SCPS",       "QNX",          "A/N",
    "IPComp",      "SNP",           "Compaq-Peer", "IPX-in-IP",  "VRRP",         "PGM",
    "",            "L2TP",          "DDX",         "IATP",       "STP",          "SRP",
    "UTI",         "SMP",           "SM (deprecated)", "PTP",    "ISIS over",    "FIRE",
    "CRTP",        "CRUDP",         "SSCOPMCE",    "IPLT",       "SPS",          "PIPE",
    "SCTP",        "FC",            "RSVP-E2E-IGNORE", "Mobility Header", "UDPLite", "MPLS-in-IP",
    "manet",       "HIP",           "Shim6"};

// Above 255, the largest value an IP header's one-byte protocol field can hold, so it cannot clash
// with a real protocol number.
constexpr int kTcpOrUdp = 257;

}  // namespace

// 6 gives TCP, 140 gives Shim6, the last of the 141 entries, and 141 gives its own digits. 61 lies
// inside the table but is blank, so it gives 61.
std::u16string ProtocolName(int protocol) {
  if (protocol == kTcpOrUdp) {
    return u"TCP/UDP";
  }
  // Both range checks must come before the lookup, which would otherwise read outside the array.
  // The emptiness test reads the entry's first character, so a number without a keyword needs an
  // empty string in the table: an entry left out of the initialiser would be a null pointer.
  if (protocol >= 0 && static_cast<size_t>(protocol) < kKeywords.size() && *kKeywords[protocol] != '\0') {
    return crt::Utf8ToUtf16(kKeywords[protocol]);
  }
  return crt::Utf8ToUtf16(std::to_string(protocol));
}

}  // namespace fw_log_connections
