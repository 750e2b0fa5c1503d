/*
 * Translates between the firewall's packet-rule records and a flat run of text cells in which rule
 * n, counted from 0, starts at cell 17 * n. A cell's position is its only meaning, so AppendCells
 * and RuleRecords::Fill must keep the same order. Load copies the records the firewall hands out
 * into cells and gives the records back. Save builds records of its own, whose text pointers hold
 * only while the RuleRecords object lives.
 */
#include "settings/adapters/ZmCfg_FirewallPacktRules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"

namespace {

constexpr uint16_t kIcmp = 1;
constexpr uint16_t kIcmpV6 = 58;
constexpr int32_t kHighestIcmpType = 255;

// The action words by their record value, from 1.
constexpr std::array<const char16_t*, 4> kActionWords{u"block", u"allow", u"ask", u"autodecide"};

std::optional<GUID> Owner(const std::u16string& context) {
  GUID owner{};
  // An empty context skips the parsing and keeps the zeroed GUID as a valid owner. The empty
  // optional is left for a text that does not parse, so the callers can tell the two apart.
  if (!context.empty() && GuidFromString(context.c_str(), &owner) != 0) {
    return std::nullopt;
  }
  return owner;
}

std::u16string Decimal(int64_t number) { return crt::Utf8ToUtf16(std::to_string(number)); }
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

std::u16string ActionWord(int32_t action) {
  // The words count from 1, so action 2 reads "allow". An action outside 1 to 4 gives an empty
  // cell, which ActionOfWord turns into None on saving.
  return action >= 1 && action <= static_cast<int32_t>(kActionWords.size()) ? kActionWords[action - 1] : u"";
}

// Folds only A to Z, so the comparison does not depend on the locale.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualsIgnoringCase(std::u16string_view left, std::u16string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char16_t a, char16_t b) { return AsciiLower(a) == AsciiLower(b); });
}

int32_t ActionOfWord(const std::u16string& word) {
  for (size_t i = 0; i < kActionWords.size(); ++i) {
    if (EqualsIgnoringCase(word, kActionWords[i])) {
      return static_cast<int32_t>(i + 1);
    }
  }
  return static_cast<int32_t>(zfw::RuleAction::None);
}

bool HasIcmpType(const zfw::PacketRule& rule) {
  // For other protocols, and for the "any type" mark, the cell stays empty; IcmpTypeOfCell reads
  // an empty cell back as "any type".
  return (rule.protocol == kIcmp || rule.protocol == kIcmpV6) && rule.icmpType != zfw::kAnyIcmpType;
}

void AppendCells(const zfw::PacketRule& rule, ZmCfg_ListView::Cells& cells) {
  cells.insert(cells.end(), {rule.enabled != 0 ? u"1" : u"0", Text(rule.name), ActionWord(rule.action),
                             Decimal(rule.protocol), Decimal(rule.numberA), Text(rule.textB), Text(rule.textD),
                             Text(rule.textE), HasIcmpType(rule) ? Decimal(rule.icmpType) : u"", Decimal(rule.byteA),
                             Decimal(rule.byteB), Decimal(rule.byteC), Decimal(rule.byteD), Decimal(rule.numberB),
                             Text(rule.textA), Text(rule.textC), Text(rule.textF)});
}

uint16_t IcmpTypeOfCell(const std::u16string& cell) {
  const int32_t type = crt::LeadingInt32(cell);
  // The range is tested before the number is narrowed to 16 bits: 65544 counts as any type instead
  // of being cut down to 8.
  return cell.empty() || type > kHighestIcmpType ? zfw::kAnyIcmpType : static_cast<uint16_t>(type);
}

// The texts of the records the page gives the firewall; the records point into them.
class RuleRecords {
 public:
  explicit RuleRecords(const ZmCfg_ListView::Cells& cells) {
    // The division drops an incomplete last rule: 40 cells make 2 records and the last 6 cells are
    // ignored.
    const size_t count = cells.size() / ZmCfg_FirewallPacktRules::kCellsPerRule;
    // Must come before the first Keep. Short texts may be stored inside the string objects
    // themselves, so if texts_ had to grow, the records already filled would point into freed
    // memory.
    texts_.reserve(count * kTextsPerRule);
    records_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      Fill(records_[i], &cells[i * ZmCfg_FirewallPacktRules::kCellsPerRule]);
    }
  }
  ~RuleRecords() {
    for (std::u16string& text : texts_) {
      std::fill(text.begin(), text.end(), u'\0');
    }
  }
  RuleRecords(const RuleRecords&) = delete;
  RuleRecords& operator=(const RuleRecords&) = delete;

  const zfw::PacketRule* Data() const { return records_.data(); }
  DWORD Count() const { return static_cast<DWORD>(records_.size()); }

 private:
  // Must match the number of Keep calls in Fill, or the reserved space no longer suffices.
  static constexpr size_t kTextsPerRule = 7;

  // Stores a copy and returns a writable pointer to it. An empty cell becomes an empty text, not a
  // null pointer.
  LPWSTR Keep(const std::u16string& text) { return texts_.emplace_back(text).data(); }

  void Fill(zfw::PacketRule& rule, const std::u16string* cell) {
    rule.enabled = cell[0] == u"1" ? 1 : 0;
    rule.name = Keep(cell[1]);
    rule.action = ActionOfWord(cell[2]);
    rule.protocol = static_cast<uint16_t>(crt::LeadingInt32(cell[3]));
    rule.numberA = crt::LeadingInt32(cell[4]);
    rule.textB = Keep(cell[5]);
    rule.textD = Keep(cell[6]);
    rule.textE = Keep(cell[7]);
    rule.icmpType = IcmpTypeOfCell(cell[8]);
    rule.byteA = static_cast<uint8_t>(crt::LeadingInt32(cell[9]));
    rule.byteB = static_cast<uint8_t>(crt::LeadingInt32(cell[10]));
    rule.byteC = static_cast<uint8_t>(crt::LeadingInt32(cell[11]));
    rule.byteD = static_cast<uint8_t>(crt::LeadingInt32(cell[12]));
    rule.numberB = static_cast<uint16_t>(crt::LeadingInt32(cell[13]));
    rule.textA = Keep(cell[14]);
    rule.textC = Keep(cell[15]);
    rule.textF = Keep(cell[16]);
  }

  std::vector<std::u16string> texts_;
  std::vector<zfw::PacketRule> records_;
};

}  // namespace

std::u16string ZmCfg_FirewallPacktRules::GetKey() const { return u"RW_FW_PACKET_RULES"; }

DWORD ZmCfg_FirewallPacktRules::Save() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  const std::optional<GUID> owner = Owner(Context());
  if (!owner) {
    return ERROR_INVALID_PARAMETER;
  }
  // Has to stay alive across the SetPacketRules call, because the records point into its texts.
  const RuleRecords records(GetCells());
  return firewall->SetPacketRules(records.Data(), records.Count(), *owner);
}

DWORD ZmCfg_FirewallPacktRules::Load() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  const std::optional<GUID> owner = Owner(Context());
  if (!owner) {
    return ERROR_INVALID_PARAMETER;
  }
  zfw::PacketRule* records = nullptr;
  DWORD count = 0;
  const DWORD status = firewall->GetPacketRules(&records, &count, *owner);
  for (DWORD i = 0; status == 0 && records != nullptr && i < count; ++i) {
    AppendCells(records[i], GetCells());
  }
  // The cells hold copies of the texts, so the array can go back now. This does not depend on the
  // status: an array that came along with an error is returned too.
  if (records != nullptr) {
    firewall->FreePacketRules(records, count);
  }
  return status;
}
