/*
 * Checks two adapters that pass firewall settings between a page and a simulated firewall: a text
 * of friend addresses, and packet rules held as a flat list of cells. Friends are tested through a
 * bound input element, packet rules through adapters without any element, whose cells are filled
 * and read directly. A packet rule takes 17 cells in the page's order, which differs from the
 * field order of the firewall's record, so both orders are pinned here. The adapter's context
 * carries the GUID of the owner whose rules are meant. Texts and records handed out by the
 * firewall are copied first and then given back through its own free functions.
 */
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ValueText.h"
#include "settings/adapters/ZmCfg_FirewallFriends.h"
#include "settings/adapters/ZmCfg_FirewallPacktRules.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"

namespace {

using adaptertest::AdapterTest;
using Cells = ZmCfg_ListView::Cells;

// The same GUID as Owner() builds in binary form. Tests save under one and read under the other,
// so the two must be changed together.
constexpr char16_t kOwner[] = u"{27ecede4-7987-44af-ab7d-eeacd740a084}";
constexpr char kNullOwner[] = "{00000000-0000-0000-0000-000000000000}";

TEST(PacketRuleRecordTest, KeepsTheFirewallsFieldOrder) {
  // The record is shared with the firewall as raw memory, so reordering a field would shift the
  // meaning of those behind it without any compile error.
  const size_t offsets[] = {
      offsetof(zfw::PacketRule, enabled),  offsetof(zfw::PacketRule, byteA),   offsetof(zfw::PacketRule, byteB),
      offsetof(zfw::PacketRule, byteC),    offsetof(zfw::PacketRule, textA),   offsetof(zfw::PacketRule, name),
      offsetof(zfw::PacketRule, textB),    offsetof(zfw::PacketRule, textC),   offsetof(zfw::PacketRule, textD),
      offsetof(zfw::PacketRule, textE),    offsetof(zfw::PacketRule, numberA), offsetof(zfw::PacketRule, protocol),
      offsetof(zfw::PacketRule, icmpType), offsetof(zfw::PacketRule, numberB), offsetof(zfw::PacketRule, byteD),
      offsetof(zfw::PacketRule, unused),   offsetof(zfw::PacketRule, action),  offsetof(zfw::PacketRule, textF)};
  for (size_t i = 1; i < std::size(offsets); ++i) {
    EXPECT_LT(offsets[i - 1], offsets[i]) << i;
  }
  EXPECT_EQ(offsetof(zfw::PacketRule, byteC), 3u);
  // Four one-byte fields come first, so the first pointer could start at 4. With 8-byte pointers
  // alignment moves it to 8.
  EXPECT_EQ(offsetof(zfw::PacketRule, textA), sizeof(void*) == 4 ? 4u : 8u);
}

class FirewallFriendsTest : public AdapterTest {
 protected:
  FirewallFriendsTest() { Show("<input id=friends RW=\"fw_friends\">"); }

  IZemroFirewall& Firewall() const { return *apptest::Context(*app_).Firewall(); }
  DWORD Load() {
    return htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"friends"), u"");
  }
  DWORD Save() {
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"friends"), u"");
  }
  std::u16string Shown() const { return htmlui::ValueText(Find(u"friends").get_value().raw()); }
  std::u16string Stored() const {
    const LPWSTR text = Firewall().GetFriends();
    const std::u16string stored = text != nullptr ? text : u"<none>";
    Firewall().FreeText(text);
    return stored;
  }
};

TEST_F(FirewallFriendsTest, SingleAddressesLoadAsRangesOfOneAndEmptyPiecesGo) {
  // The input has a single address, an empty piece and a real range. The address becomes a range
  // with equal ends, the empty piece disappears and the range stays as it is.
  ASSERT_EQ(Firewall().SetFriends(u"10.0.0.1,,10.0.0.5-10.0.0.9"), 0u);
  ASSERT_EQ(Load(), 0u);
  EXPECT_EQ(Shown(), u"10.0.0.1-10.0.0.1,10.0.0.5-10.0.0.9");
  EXPECT_NE(Journal().find("Firewall::GetFriends() -> 0\nFirewall::FreeText(text) -> 0"), std::string::npos);
}

TEST_F(FirewallFriendsTest, AFirewallWithoutFriendsLeavesTheValue) {
  // Nothing is stored in the firewall, so loading has no text to show and must not clear what the
  // field already holds. It still counts as a successful load, which keeps saving allowed.
  Find(u"friends").set_value(json::value(std::u16string_view(u"typed")));
  ASSERT_EQ(Load(), 0u);
  EXPECT_TRUE(htmlui::IsBoundValueSaved(Find(u"friends"))) << "a setting never stored is no failed read";
  EXPECT_EQ(Shown(), u"typed");
}

TEST_F(FirewallFriendsTest, SavingStoresTheTextAsItIs) {
  Find(u"friends").set_value(json::value(std::u16string_view(u"192.168.1.2-192.168.1.9")));
  ASSERT_EQ(Save(), 0u);
  EXPECT_EQ(Stored(), u"192.168.1.2-192.168.1.9");
}

TEST_F(FirewallFriendsTest, TheFirewallsRefusalIsTheSavesAnswer) {
  InjectFailure("Firewall::SetFriends", 5);
  ZmCfg_FirewallFriends friends(Find(u"friends"), *app_);
  EXPECT_EQ(friends.Save(), 5u);
}

class FirewallPacketRulesTest : public AdapterTest {
 protected:
  IZemroFirewall& Firewall() const { return *apptest::Context(*app_).Firewall(); }

  // Fills the 17 cells of one rule: enabled, name, action, protocol, numberA, textB, textD, textE,
  // ICMP type, byteA to byteD, numberB, textA, textC and textF. The fixed values differ enough to
  // expose a mix-up; numberA, for instance, is 80 and numberB is 140.
  static Cells Rule(const char16_t* action, const char16_t* protocol, const char16_t* icmpType) {
    return {u"1",  u"web", action, protocol, u"80",  u"b",  u"d",  u"e", icmpType,
            u"10", u"11",  u"12",  u"13",    u"140", u"ta", u"tc", u"tf"};
  }
  static zfw::PacketRule Record(uint16_t protocol, uint16_t icmpType, int32_t action = 2) {
    zfw::PacketRule rule{};
    rule.enabled = 1;
    rule.protocol = protocol;
    rule.icmpType = icmpType;
    rule.action = action;
    // The record's text fields are writable pointers, hence the cast, but this one points to a
    // literal and must not be written through. The other texts stay null.
    rule.name = const_cast<LPWSTR>(u"ping");
    return rule;
  }
  // Works without a page element: the cells are assigned directly and the context, passed through
  // Init before saving, selects the owner.
  DWORD SaveCells(const Cells& cells, const char16_t* context = kOwner) {
    ZmCfg_FirewallPacktRules rules(nullptr, *app_);
    rules.Init(u"fw_packet_rules", nullptr, context, nullptr);
    rules.GetCells() = cells;
    return rules.Save();
  }
  // Uses a new adapter each time, so the cells returned come from the firewall and not from an
  // earlier save. A caller interested in failures passes a status pointer.
  Cells LoadCells(DWORD* status = nullptr, const char16_t* context = kOwner) {
    ZmCfg_FirewallPacktRules rules(nullptr, *app_);
    rules.Init(u"fw_packet_rules", nullptr, context, nullptr);
    const DWORD loaded = rules.Load();
    if (status != nullptr) {
      *status = loaded;
    }
    return rules.GetCells();
  }
  std::vector<zfw::PacketRule> StoredRules(GUID owner) {
    zfw::PacketRule* records = nullptr;
    DWORD count = 0;
    EXPECT_EQ(Firewall().GetPacketRules(&records, &count, owner), 0u);
    std::vector<zfw::PacketRule> rules(records, records + count);
    for (zfw::PacketRule& rule : rules) {
      // The copied structures still point to texts that are released together with the records.
      // Clearing the pointers leaves callers with the numeric fields, which remain valid.
      rule.name = rule.textA = rule.textB = rule.textC = rule.textD = rule.textE = rule.textF = nullptr;
    }
    Firewall().FreePacketRules(records, count);
    return rules;
  }
  static GUID Owner() {
    GUID owner;
    owner.Data1 = 0x27ecede4;
    owner.Data2 = 0x7987;
    owner.Data3 = 0x44af;
    const BYTE tail[] = {0xab, 0x7d, 0xee, 0xac, 0xd7, 0x40, 0xa0, 0x84};
    std::copy(std::begin(tail), std::end(tail), owner.Data4);
    return owner;
  }
};

TEST_F(FirewallPacketRulesTest, ARuleLoadsAsSeventeenCellsInThePagesOrder) {
  zfw::PacketRule rule{};
  rule.enabled = 1;
  rule.byteA = 1;
  rule.byteB = 2;
  rule.byteC = 3;
  rule.byteD = 4;
  rule.numberA = 443;
  rule.numberB = 9;
  rule.protocol = 6;
  rule.icmpType = zfw::kAnyIcmpType;
  rule.action = 1;
  char16_t a[] = u"A", n[] = u"https", b[] = u"B", c[] = u"C", d[] = u"D", e[] = u"E", f[] = u"F";
  rule.textA = a;
  rule.name = n;
  rule.textB = b;
  rule.textC = c;
  rule.textD = d;
  rule.textE = e;
  rule.textF = f;
  ASSERT_EQ(Firewall().SetPacketRules(&rule, 1, Owner()), 0u);
  DWORD status = 1;
  // Distinct letters and numbers make each position traceable: textB, textD and textE come fifth
  // to seventh counting from 0, while textA, textC and textF stand at the end. The ICMP cell is
  // empty because the protocol is 6.
  EXPECT_EQ(LoadCells(&status), (Cells{u"1", u"https", u"block", u"6", u"443", u"B", u"D", u"E", u"", u"1", u"2", u"3",
                                       u"4", u"9", u"A", u"C", u"F"}));
  EXPECT_EQ(status, 0u);
  EXPECT_NE(Journal().find("Firewall::FreePacketRules(1) -> 0"), std::string::npos);
}

TEST_F(FirewallPacketRulesTest, TheIcmpCellDependsOnProtocolAndType) {
  struct Case {
    uint16_t protocol;
    uint16_t type;
    const char16_t* cell;
  };
  // Protocols 1 and 58 are ICMP and ICMPv6, the cases in which the type is shown. Under protocol 6
  // a stored type 8 stays hidden, and the "any" marker gives an empty cell. Type 0 is a real type
  // and must show as "0", not as empty.
  const Case cases[] = {{6, 8, u""}, {1, 8, u"8"}, {1, zfw::kAnyIcmpType, u""}, {58, 3, u"3"}, {1, 0, u"0"}};
  for (const Case& c : cases) {
    const zfw::PacketRule rule = Record(c.protocol, c.type);
    ASSERT_EQ(Firewall().SetPacketRules(&rule, 1, Owner()), 0u);
    const Cells cells = LoadCells();
    ASSERT_EQ(cells.size(), ZmCfg_FirewallPacktRules::kCellsPerRule);
    EXPECT_EQ(cells[8], c.cell) << c.protocol << "/" << c.type;
  }
}

TEST_F(FirewallPacketRulesTest, SavedCellsBecomeRecordFields) {
  struct Case {
    const char16_t* action;
    const char16_t* icmp;
    int32_t storedAction;
    uint16_t storedIcmp;
  };
  // Action words match regardless of case, and an unknown one such as "deny" is stored as 0. An
  // ICMP text that is empty or beyond 255 becomes the "any" marker, so "300" does, while "0" and
  // "255" are kept as numbers.
  const Case cases[] = {{u"Allow", u"300", 2, zfw::kAnyIcmpType},
                        {u"BLOCK", u"", 1, zfw::kAnyIcmpType},
                        {u"ask", u"0", 3, 0},
                        {u"autodecide", u"8", 4, 8},
                        {u"deny", u"255", 0, 255}};
  for (const Case& c : cases) {
    ASSERT_EQ(SaveCells(Rule(c.action, u"1", c.icmp)), 0u);
    const std::vector<zfw::PacketRule> stored = StoredRules(Owner());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].action, c.storedAction) << crt::Utf16ToUtf8(c.action);
    EXPECT_EQ(stored[0].icmpType, c.storedIcmp) << crt::Utf16ToUtf8(c.icmp);
    EXPECT_EQ(stored[0].protocol, 1);
    EXPECT_EQ(stored[0].numberA, 80);
    EXPECT_EQ(stored[0].numberB, 140);
    EXPECT_EQ(stored[0].byteD, 13);
  }
  // The rule left by the last case has action 0, for which there is no word.
  EXPECT_EQ(LoadCells()[2], u"") << "an unknown action loads back empty";
}

TEST_F(FirewallPacketRulesTest, OnlyWholeRulesAreSaved) {
  Cells cells = Rule(u"allow", u"6", u"");
  const Cells second = Rule(u"block", u"17", u"");
  cells.insert(cells.end(), second.begin(), second.end());
  // Two rules make 34 cells and this one makes 35. Division by 17 gives two whole rules, so the
  // odd cell is dropped rather than stored as a partial third rule.
  cells.push_back(u"left over");
  ASSERT_EQ(cells.size(), 35u);
  ASSERT_EQ(SaveCells(cells), 0u);
  EXPECT_NE(Journal().find("Firewall::SetPacketRules(2, {27ecede4-7987-44af-ab7d-eeacd740a084}) -> 0"),
            std::string::npos);
  EXPECT_EQ(LoadCells().size(), 34u);
}

TEST_F(FirewallPacketRulesTest, TheContextNamesTheOwner) {
  // An empty context is valid and means the all-zero GUID. Both directions must treat it alike, or
  // rules saved this way would not be found on loading.
  ASSERT_EQ(SaveCells(Rule(u"allow", u"6", u""), u""), 0u);
  LoadCells(nullptr, u"");
  EXPECT_NE(Journal().find(std::string("Firewall::SetPacketRules(1, ") + kNullOwner + ") -> 0"), std::string::npos);
  EXPECT_NE(Journal().find(std::string("Firewall::GetPacketRules(") + kNullOwner + ") -> 0"), std::string::npos);

  // Capitals and missing braces do not matter: this text must parse to the same value that Owner()
  // spells out.
  ASSERT_EQ(SaveCells(Rule(u"allow", u"6", u""), u"27ECEDE4-7987-44AF-AB7D-EEACD740A084"), 0u);
  EXPECT_EQ(StoredRules(Owner()).size(), 1u) << "a GUID without braces names the same owner";
}

TEST_F(FirewallPacketRulesTest, AContextThatIsNoGuidTouchesNoRules) {
  // The search below begins here and looks for the part that the get, set and free calls have in
  // common, so it proves that the bad context was refused before the firewall was asked for
  // anything.
  const size_t before = Journal().size();
  EXPECT_EQ(SaveCells(Rule(u"allow", u"6", u""), u"not a guid"), ERROR_INVALID_PARAMETER);
  DWORD status = 0;
  EXPECT_TRUE(LoadCells(&status, u"{27ecede4}").empty());
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Journal().find("PacketRules", before), std::string::npos);
}

TEST_F(FirewallPacketRulesTest, AFailingReadAddsNoCellsAndIsTheAnswer) {
  // A rule is stored first, so the empty result is due to the injected failure and not to a
  // firewall without rules.
  const zfw::PacketRule rule = Record(6, 0);
  ASSERT_EQ(Firewall().SetPacketRules(&rule, 1, Owner()), 0u);
  InjectFailure("Firewall::GetPacketRules", 1359);
  DWORD status = 0;
  EXPECT_TRUE(LoadCells(&status).empty());
  EXPECT_EQ(status, 1359u);
}

class FirewallAdaptersWithoutFirewallTest : public AdapterTest {
 protected:
  FirewallAdaptersWithoutFirewallTest() : AdapterTest(false) {
    // Set up while the engine is still unconnected, because the firewall interface is obtained
    // during ConnectEngine.
    InjectFailure("kdwGetFirewall", kNoFirewallInterface);
    EXPECT_TRUE(app_->ConnectEngine());
  }
};

TEST_F(FirewallAdaptersWithoutFirewallTest, EveryOperationAnswers1467) {
  // A null element is enough, since all four operations end at the missing interface and report it
  // instead of passing for an empty setting.
  ZmCfg_FirewallFriends friends(nullptr, *app_);
  ZmCfg_FirewallPacktRules rules(nullptr, *app_);
  EXPECT_EQ(friends.Load(), kNoFirewallInterface);
  EXPECT_EQ(friends.Save(), kNoFirewallInterface);
  EXPECT_EQ(rules.Load(), kNoFirewallInterface);
  EXPECT_EQ(rules.Save(), kNoFirewallInterface);
}

}  // namespace
