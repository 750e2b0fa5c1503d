/*
 * Keeps the firewall's network profiles, mode, friends and packet rules as text entries in the
 * engine's store. Profiles are fixed-size binary records, stored end to end as hex; the current
 * one is not marked but found by comparing its hardware address with a stored gateway. Packet
 * rules are stored per owner as separated fields, with their texts in hex. The getters read the
 * store afresh and return arrays made with new[], which the caller gives back through the matching
 * Free method.
 */
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "crt/ErrorCodes.h"
#include "crt/HexText.h"
#include "crt/Utf.h"

namespace enginesim {

namespace {

using Profile = std::string;

// The address is a string_view with its length spelled out, because the bytes may include zeros,
// where a plain literal would be cut short.
struct DefaultNetwork {
  const char16_t* name;
  std::string_view address;
  DWORD mode;
};

// A fresh installation has met three networks and sits in the first.
constexpr DefaultNetwork kDefaultNetworks[] = {
    {u"Home network", std::string_view("\x00\x1A\x2B\x3C\x4D\x5E", 6), zfw::kModeHome},
    {u"Office", std::string_view("\x00\x11\x22\x33\x44\x55", 6), zfw::kModeWork},
    {u"Airport lounge", std::string_view("\x02\xAA\xBB\xCC\xDD\xEE", 6), zfw::kModeAirport},
};

// Copies the bytes instead of casting the pointer, as a field need not be aligned for its type
// inside the record. Nothing checks the range: the offset plus the size of T must lie within the
// profile.
template <typename T>
T FieldAt(const Profile& profile, size_t offset) {
  T value{};
  std::memcpy(&value, profile.data() + offset, sizeof(T));
  return value;
}

// The same rule holds for writing: the profile must already have its full size, since this does
// not extend it.
template <typename T>
void SetFieldAt(Profile& profile, size_t offset, T value) {
  std::memcpy(profile.data() + offset, &value, sizeof(T));
}

// The record holds a length beside a fixed-size address field. The length is capped at the field's
// size, so a record from a caller with a huge length does not pull in the bytes that follow. A
// length of 6 gives the first six bytes.
std::string GatewayBytes(const Profile& profile) {
  const auto count = std::min<size_t>(FieldAt<uint32_t>(profile, zfw::kProfileHardwareAddressLengthOffset),
                                      zfw::kProfileHardwareAddressSize);
  return profile.substr(zfw::kProfileHardwareAddressOffset, count);
}

std::string ProfileName(const Profile& profile) {
  std::u16string name(zfw::kProfileNameLength, u'\0');
  std::memcpy(name.data(), profile.data() + zfw::kProfileNameOffset, zfw::kProfileNameLength * sizeof(char16_t));
  // Going through c_str ends the name at its first zero. A name that fills the whole field without
  // one is still ended by the string's own terminator.
  return crt::Utf16ToUtf8(name.c_str());
}

// Starts from a record of zeros, so the fields not set here are 0 and a name shorter than its
// field is terminated. The name and address must fit their fields; neither is checked.
Profile MakeDefaultProfile(const DefaultNetwork& network) {
  Profile profile(zfw::kProfileSize, '\0');
  const std::u16string_view name(network.name);
  std::memcpy(profile.data() + zfw::kProfileNameOffset, name.data(), name.size() * sizeof(char16_t));
  std::memcpy(profile.data() + zfw::kProfileHardwareAddressOffset, network.address.data(), network.address.size());
  SetFieldAt(profile, zfw::kProfileHardwareAddressLengthOffset, static_cast<uint32_t>(network.address.size()));
  SetFieldAt(profile, zfw::kProfileValueOffset, network.mode);
  return profile;
}

// Falls back to the default networks only when the entry cannot be read, and does not store them;
// they enter the store with the first change. A list stored as empty is no failure and stays
// empty, and hex that does not read also gives no profiles.
std::vector<Profile> StoredProfiles(SimulatedEngine& engine) {
  std::vector<Profile> profiles;
  std::string hex;
  if (ReadEntry(engine, kFirewallSection, kFirewallProfiles, hex) != ERROR_SUCCESS) {
    for (const DefaultNetwork& network : kDefaultNetworks) {
      profiles.push_back(MakeDefaultProfile(network));
    }
    return profiles;
  }
  const std::string bytes = crt::FromHex(hex).value_or(std::string());
  // Takes whole records only: bytes for two records and a half give two profiles, and the rest is
  // dropped.
  for (size_t start = 0; start + zfw::kProfileSize <= bytes.size(); start += zfw::kProfileSize) {
    profiles.push_back(bytes.substr(start, zfw::kProfileSize));
  }
  return profiles;
}

std::string CurrentGateway(SimulatedEngine& engine) {
  std::string hex;
  if (ReadEntry(engine, kFirewallSection, kFirewallCurrentGateway, hex) != ERROR_SUCCESS) {
    // Matches the first default network, so without stored entries the current index is 0.
    return std::string(kDefaultNetworks[0].address);
  }
  return crt::FromHex(hex).value_or(std::string());
}

// The first profile with the gateway's address wins when several share it. No match gives -1,
// which GetProfiles passes on and the current-profile calls answer as not found.
int32_t CurrentIndex(const std::vector<Profile>& profiles, const std::string& gateway) {
  for (size_t i = 0; i < profiles.size(); ++i) {
    if (GatewayBytes(profiles[i]) == gateway) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// The count, then name and mode word of each record, as in "2, Home network=" and its number, ",
// Office=" and its number. Reads count full records, so the pointer must not be null unless the
// count is 0.
std::string ProfilesText(const BYTE* records, DWORD count) {
  std::string text = std::to_string(count);
  for (DWORD i = 0; i < count; ++i) {
    const Profile profile(reinterpret_cast<const char*>(records) + i * zfw::kProfileSize, zfw::kProfileSize);
    text += ", " + ProfileName(profile) + "=" + std::to_string(FieldAt<uint32_t>(profile, zfw::kProfileValueOffset));
  }
  return text;
}

// Besides appearing in the journal, this text is the key under which an owner's packet rules are
// stored, so changing its form would lose sight of stored rules.
std::string GuidText(const GUID& guid) {
  // Two braces, 32 hex digits and four hyphens make 38 characters, plus the closing zero.
  char text[39];
  std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

// Allocated with new[] and owned by the receiver; FreeText and FreeRuleTexts release such texts
// with delete[].
LPWSTR NewText(const std::string& utf8) {
  const std::u16string text = crt::Utf8ToUtf16(utf8);
  auto* copy = new char16_t[text.size() + 1];
  std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return copy;
}

// Hex keeps commas and semicolons inside a text from being taken for separators. A null text
// becomes an empty field, which reads back as an empty text and not as null.
std::string TextHex(LPCWSTR text) { return text == nullptr ? std::string() : crt::ToHex(CallText(text)); }
LPWSTR TextFromHex(const std::string& hex) { return NewText(crt::FromHex(hex).value_or(std::string())); }

// Empty parts are kept: "a,,b" gives "a", "" and "b". An empty text gives one empty part, not
// none, so callers must cope with that.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The numbers, then the texts in their record order.
std::string RuleText(const zfw::PacketRule& rule) {
  std::string text;
  // Widened to one type so the list can hold them all, and so the byte fields are written as
  // numbers and not as characters.
  for (const int64_t number : {int64_t{rule.enabled}, int64_t{rule.byteA}, int64_t{rule.byteB}, int64_t{rule.byteC},
                               int64_t{rule.byteD}, int64_t{rule.numberA}, int64_t{rule.protocol},
                               int64_t{rule.icmpType}, int64_t{rule.numberB}, int64_t{rule.action}}) {
    text += std::to_string(number) + ",";
  }
  for (const LPCWSTR field : {rule.textA, rule.name, rule.textB, rule.textC, rule.textD, rule.textE}) {
    text += TextHex(field) + ",";
  }
  return text + TextHex(rule.textF);
}

// Ten numbers and seven texts, as RuleText writes them. A field added there has to be added to
// this count and to RuleFromText, or stored rules no longer read.
constexpr size_t kRuleFields = 17;

// A field that is not a number counts as 0 instead of making the whole rule unreadable.
int32_t Number(const std::string& text) { return ParseDecimal(text).value_or(0); }

// The inverse of RuleText, field by field in the same order. The texts of the returned rule are
// newly allocated, and whoever takes the rule has to release them.
std::optional<zfw::PacketRule> RuleFromText(const std::string& text) {
  const std::vector<std::string> f = Split(text, ',');
  // Checked before any text is allocated, so a refused rule leaves nothing to release.
  if (f.size() != kRuleFields) {
    return std::nullopt;
  }
  zfw::PacketRule rule{};
  // The casts keep only the low bits: 300 in a byte field would become 44. Values written by
  // RuleText came from fields of the same width and fit.
  rule.enabled = static_cast<uint8_t>(Number(f[0]));
  rule.byteA = static_cast<uint8_t>(Number(f[1]));
  rule.byteB = static_cast<uint8_t>(Number(f[2]));
  rule.byteC = static_cast<uint8_t>(Number(f[3]));
  rule.byteD = static_cast<uint8_t>(Number(f[4]));
  rule.numberA = Number(f[5]);
  rule.protocol = static_cast<uint16_t>(Number(f[6]));
  rule.icmpType = static_cast<uint16_t>(Number(f[7]));
  rule.numberB = static_cast<uint16_t>(Number(f[8]));
  rule.action = Number(f[9]);
  rule.textA = TextFromHex(f[10]);
  rule.name = TextFromHex(f[11]);
  rule.textB = TextFromHex(f[12]);
  rule.textC = TextFromHex(f[13]);
  rule.textD = TextFromHex(f[14]);
  rule.textE = TextFromHex(f[15]);
  rule.textF = TextFromHex(f[16]);
  return rule;
}

// Releases the texts but leaves the pointers in place, so it may run only once per record, and
// only on texts made with new[].
void FreeRuleTexts(zfw::PacketRule& rule) {
  for (const LPWSTR text : {rule.textA, rule.name, rule.textB, rule.textC, rule.textD, rule.textE, rule.textF}) {
    delete[] text;
  }
}

}  // namespace

DWORD SimulatedFirewall::GetProfiles(BYTE** records, DWORD* count, int32_t* current) {
  return engine_.Call("Firewall::GetProfiles", "", [&]() -> DWORD {
    if (records == nullptr || count == nullptr || current == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The array gets room for at least one record, so an empty list still returns a pointer that
    // is not null, with a count of 0 and a current index of -1.
    const std::vector<Profile> profiles = StoredProfiles(engine_);
    *records = new BYTE[std::max<size_t>(profiles.size(), 1) * zfw::kProfileSize];
    for (size_t i = 0; i < profiles.size(); ++i) {
      std::memcpy(*records + i * zfw::kProfileSize, profiles[i].data(), zfw::kProfileSize);
    }
    *count = static_cast<DWORD>(profiles.size());
    *current = CurrentIndex(profiles, CurrentGateway(engine_));
    return ERROR_SUCCESS;
  });
}

void SimulatedFirewall::FreeProfiles(BYTE* records) {
  engine_.Call("Firewall::FreeProfiles", records == nullptr ? "(null)" : "records", [&] {
    delete[] records;
    return DWORD{ERROR_SUCCESS};
  });
}

DWORD SimulatedFirewall::SetProfiles(const BYTE* records, DWORD count) {
  // The journal text is built before the body's check, so null has to be caught here too.
  // Otherwise a null pointer with a count would be read.
  return engine_.Call("Firewall::SetProfiles", records == nullptr ? "(null)" : ProfilesText(records, count),
                      [&]() -> DWORD {
                        if (records == nullptr && count != 0) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        // Replaces the whole list; a null pointer with a count of 0 stores an
                        // empty one. The gateway entry is not touched, so which profile is current
                        // is decided anew by address at the next read.
                        const std::string bytes(reinterpret_cast<const char*>(records), count * zfw::kProfileSize);
                        return WriteEntry(engine_, kFirewallSection, kFirewallProfiles, crt::ToHex(bytes));
                      });
}

DWORD SimulatedFirewall::GetCurrentProfile(DWORD* flag, BYTE* record) {
  return engine_.Call("Firewall::GetCurrentProfile", "", [&]() -> DWORD {
    if (flag == nullptr || record == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    const std::vector<Profile> profiles = StoredProfiles(engine_);
    const int32_t current = CurrentIndex(profiles, CurrentGateway(engine_));
    if (current < 0) {
      return ERROR_NOT_FOUND;
    }
    // The caller's buffer must have room for kProfileSize bytes. Both outputs are written only
    // when a current profile was found.
    std::memcpy(record, profiles[static_cast<size_t>(current)].data(), zfw::kProfileSize);
    *flag = 1;
    return ERROR_SUCCESS;
  });
}

// The journal shows the mode word, the one field the user interface changes in the record.
DWORD SimulatedFirewall::SetCurrentProfile(const BYTE* record) {
  const std::string mode =
      record == nullptr
          ? "(null)"
          : std::to_string(FieldAt<uint32_t>(Profile(record, record + zfw::kProfileSize), zfw::kProfileValueOffset));
  return engine_.Call("Firewall::SetCurrentProfile", mode, [&]() -> DWORD {
    if (record == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<Profile> profiles = StoredProfiles(engine_);
    const int32_t current = CurrentIndex(profiles, CurrentGateway(engine_));
    if (current < 0) {
      return ERROR_NOT_FOUND;
    }
    // Replaces the whole record, address included. The stored gateway stays as it is, so the
    // profile is found as current afterwards only if the new record carries the same address.
    profiles[static_cast<size_t>(current)].assign(record, record + zfw::kProfileSize);
    // The profiles share one entry, so all of them are written back. If the list came from the
    // defaults, this is what first stores them.
    std::string bytes;
    for (const Profile& profile : profiles) {
      bytes += profile;
    }
    return WriteEntry(engine_, kFirewallSection, kFirewallProfiles, crt::ToHex(bytes));
  });
}

// Writes the entry that GetMode reads, and takes any number as it is. Unlike Enable, it announces
// nothing.
DWORD SimulatedFirewall::SetMode(DWORD mode) {
  return engine_.Call("Firewall::SetMode", std::to_string(mode),
                      [&] { return WriteEntry(engine_, kStateSection, kStateFirewallMode, std::to_string(mode)); });
}

LPWSTR SimulatedFirewall::GetFriends() {
  LPWSTR text = nullptr;
  engine_.Call("Firewall::GetFriends", "", [&]() -> DWORD {
    std::string stored;
    const DWORD status = ReadEntry(engine_, kFirewallSection, kFirewallFriends, stored);
    // A failed read, like an injected status, leaves the result null, so the caller cannot tell
    // the two apart; the journal has the status.
    if (status == ERROR_SUCCESS) {
      text = NewText(stored);
    }
    return status;
  });
  return text;
}

void SimulatedFirewall::FreeText(LPWSTR text) {
  engine_.Call("Firewall::FreeText", text == nullptr ? "(null)" : "text", [&] {
    delete[] text;
    return DWORD{ERROR_SUCCESS};
  });
}

DWORD SimulatedFirewall::SetFriends(LPCWSTR text) {
  return engine_.Call("Firewall::SetFriends", CallText(text), [&]() -> DWORD {
    if (text == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    return WriteEntry(engine_, kFirewallSection, kFirewallFriends, CallText(text));
  });
}

DWORD SimulatedFirewall::GetPacketRules(zfw::PacketRule** records, DWORD* count, GUID owner) {
  return engine_.Call("Firewall::GetPacketRules", GuidText(owner), [&]() -> DWORD {
    if (records == nullptr || count == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string stored;
    // The status is not used: an owner without stored rules leaves the text empty, Split gives one
    // empty part, and that part fails the field count. The caller then gets success, a null array
    // and a count of 0.
    ReadEntry(engine_, kFirewallRulesSection, GuidText(owner), stored);
    std::vector<zfw::PacketRule> rules;
    for (const std::string& text : Split(stored, ';')) {
      // A part that does not have all 17 fields is skipped, and the rules after it are still read.
      if (const std::optional<zfw::PacketRule> rule = RuleFromText(text)) {
        rules.push_back(*rule);
      }
    }
    *records = rules.empty() ? nullptr : new zfw::PacketRule[rules.size()];
    // Copies the records with their text pointers, so the texts now belong to the returned array
    // and are released by FreePacketRules, not here.
    std::copy(rules.begin(), rules.end(), *records);
    *count = static_cast<DWORD>(rules.size());
    return ERROR_SUCCESS;
  });
}

// The count must be the one GetPacketRules gave, as the array does not know its own length: a
// smaller one leaves texts unreleased, a larger one reads past the end. Texts go first, since
// their pointers lie in the array.
void SimulatedFirewall::FreePacketRules(zfw::PacketRule* records, DWORD count) {
  engine_.Call("Firewall::FreePacketRules", std::to_string(count), [&] {
    for (DWORD i = 0; records != nullptr && i < count; ++i) {
      FreeRuleTexts(records[i]);
    }
    delete[] records;
    return DWORD{ERROR_SUCCESS};
  });
}

DWORD SimulatedFirewall::SetPacketRules(const zfw::PacketRule* records, DWORD count, GUID owner) {
  return engine_.Call("Firewall::SetPacketRules", std::to_string(count) + ", " + GuidText(owner), [&]() -> DWORD {
    if (records == nullptr && count != 0) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string stored;
    for (DWORD i = 0; i < count; ++i) {
      // The semicolon goes between rules and not after the last, so two rules give one separator.
      // No rules give an empty text, which GetPacketRules reads back as none.
      stored += (i == 0 ? "" : ";") + RuleText(records[i]);
    }
    // Replaces all the rules of this owner; other owners have their own entries and keep theirs.
    return WriteEntry(engine_, kFirewallRulesSection, GuidText(owner), stored);
  });
}

}  // namespace enginesim
