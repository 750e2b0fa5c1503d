/*
 * Checks the adapter that shows the firewall's network profiles as table rows and writes edited
 * rows back as profiles. The tests seed a simulated firewall with raw fixed-size records, load
 * them into a page, change rows as a user would, save, and read the records back. Load and Save go
 * through the bound-value functions, as a page does, while some tests drive an adapter object
 * directly to see its rows and status. Rows and records must keep matching by network, because a
 * record carries bytes that the page never shows. The journal of simulated calls supplies evidence
 * for what was or was not called, and in which order.
 */
#include "settings/adapters/ZmCfg_FirewallProfileList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ValueText.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"

namespace {

using adaptertest::AdapterTest;
using Record = std::vector<BYTE>;

// A byte of the firewall's own that the page never shows.
constexpr size_t kFirewallByteOffset = 4000;

// The first body row is a template: loading makes one row from it per network and removes its
// template and hidden attributes from the copy. The template comes before the heading row, so
// tests find network rows by id and not by position.
constexpr char kTable[] =
    "<table id=thelist RW=\"firewall_profile_list\"><tbody>"
    "<tr template hidden><td><span></span></td><td></td>"
    "<td><widget type=\"select-dropdown\"><option value=\"home\">Trusted</option>"
    "<option value=\"airport\">Public</option></widget></td>"
    "<td><widget type=\"checkbox\"></widget></td></tr>"
    "<tr><th>Network</th><th>Gateway</th><th>Type</th><th>Sharing</th></tr>"
    "</tbody></table>";

// Builds a record the way the firewall lays it out. Everything starts as zero, which also
// terminates the name, and the address length is stored apart from the address bytes. An empty
// address therefore gives length 0, and the firewall byte serves as a marker to be found again
// after a save.
Record MakeRecord(std::u16string_view name, std::vector<BYTE> address, DWORD mode, BYTE firewallByte = 0) {
  Record record(zfw::kProfileSize, 0);
  std::copy_n(reinterpret_cast<const BYTE*>(name.data()), name.size() * sizeof(char16_t),
              record.begin() + zfw::kProfileNameOffset);
  std::copy_n(address.begin(), address.size(), record.begin() + zfw::kProfileHardwareAddressOffset);
  const auto count = static_cast<uint32_t>(address.size());
  std::memcpy(record.data() + zfw::kProfileHardwareAddressLengthOffset, &count, sizeof count);
  std::memcpy(record.data() + zfw::kProfileValueOffset, &mode, sizeof mode);
  record[kFirewallByteOffset] = firewallByte;
  return record;
}

DWORD ModeOf(const BYTE* record) {
  DWORD mode = 0;
  // The record is a plain byte array, so the number is copied out rather than read through a cast
  // pointer, which would need proper alignment.
  std::memcpy(&mode, record + zfw::kProfileValueOffset, sizeof mode);
  return mode;
}

// Reads from the record's first byte up to the first zero character, so it holds only while the
// name is the first field and is terminated.
std::u16string NameOf(const BYTE* record) { return reinterpret_cast<const char16_t*>(record); }

class FirewallProfileListTest : public AdapterTest {
 protected:
  // Passing false leaves the engine unconnected, so that a derived fixture can arrange a failure
  // before the connection is made.
  explicit FirewallProfileListTest(bool connect = true) : AdapterTest(connect) {}

  IZemroFirewall& Firewall() const { return *apptest::Context(*app_).Firewall(); }

  // The first network is the current one of the simulated firewall.
  void Seed(const std::vector<Record>& records) const {
    // The firewall takes one contiguous block and a count of records, not of bytes: three networks
    // make 3 * kProfileSize bytes and a count of 3.
    Record all;
    for (const Record& record : records) {
      all.insert(all.end(), record.begin(), record.end());
    }
    ASSERT_EQ(Firewall().SetProfiles(all.data(), static_cast<DWORD>(records.size())), 0u);
  }
  void SeedThreeNetworks() const {
    // The marker bytes 7, 8 and 9 follow the order of the networks, so a test can expect 7 + i and
    // notice records that were swapped or rebuilt from nothing.
    Seed({MakeRecord(u"Home", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, zfw::kModeHome, 7),
          MakeRecord(u"Office", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, zfw::kModeWork, 8),
          MakeRecord(u"Lounge", {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, zfw::kModeAirport, 9)});
  }
  std::vector<Record> Stored() const {
    BYTE* records = nullptr;
    DWORD count = 0;
    int32_t current = -1;
    EXPECT_EQ(Firewall().GetProfiles(&records, &count, &current), 0u);
    std::vector<Record> stored;
    for (DWORD i = 0; i < count; ++i) {
      // Each record is copied out before FreeProfiles hands the block back; the returned vectors
      // own their bytes and stay valid afterwards.
      stored.emplace_back(records + i * zfw::kProfileSize, records + (i + 1) * zfw::kProfileSize);
    }
    Firewall().FreeProfiles(records);
    return stored;
  }

  DWORD Load() {
    return htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"thelist"), u"");
  }
  DWORD Save() {
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(u"thelist"), u"");
  }
  // Saves only if the element is marked as fit for saving, and otherwise answers 0 without a call.
  // A page whose load failed can thus be confirmed without overwriting anything.
  DWORD Confirm() { return htmlui::IsBoundValueSaved(Find(u"thelist")) ? Save() : 0; }

  htmlayout::dom::element Row(int index) const { return Find(u"row" + crt::Utf8ToUtf16(std::to_string(index))); }
  static htmlayout::dom::element DropDown(const htmlayout::dom::element& row) {
    return row.find_first("widget[type=\"select-dropdown\"]");
  }
  static htmlayout::dom::element Box(const htmlayout::dom::element& row) {
    return row.find_first("widget[type=\"checkbox\"]");
  }
  static std::u16string Shown(const htmlayout::dom::element& element) {
    return htmlui::ValueText(element.get_value().raw());
  }
  bool Has(const std::string& line) const { return Journal().find(line) != std::string::npos; }
};

TEST_F(FirewallProfileListTest, EachNetworkGetsARowWithItsNameAddressAndMode) {
  SeedThreeNetworks();
  Show(kTable);
  ASSERT_EQ(Load(), 0u);

  struct Expected {
    const char16_t* name;
    const char16_t* address;
    const char16_t* dropDown;
    bool checked;
    bool disabled;
  };
  // Three modes are spread over two widgets: home is "home" with the box checked, work is "home"
  // with it cleared, and airport is "airport" with the box disabled. Only the first network
  // carries the current_network mark.
  const Expected rows[] = {{u"Home", u"00-1A-2B-3C-4D-5E", u"home", true, false},
                           {u"Office", u"00-11-22-33-44-55", u"home", false, false},
                           {u"Lounge", u"02-AA-BB-CC-DD-EE", u"airport", false, true}};
  for (int i = 0; i < 3; ++i) {
    const htmlayout::dom::element row = Row(i);
    ASSERT_TRUE(row.is_valid()) << i;
    EXPECT_EQ(row.child(0).child(0).text(), rows[i].name);
    EXPECT_EQ(row.child(1).text(), rows[i].address);
    EXPECT_EQ(Shown(DropDown(row)), rows[i].dropDown) << i;
    EXPECT_EQ(Box(row).get_state(STATE_CHECKED), rows[i].checked) << i;
    EXPECT_EQ(Box(row).get_state(STATE_DISABLED), rows[i].disabled) << i;
    EXPECT_EQ(row.get_attribute("template"), nullptr);
    EXPECT_EQ(row.get_attribute("hidden"), nullptr);
    EXPECT_EQ(row.get_attribute("current_network") != nullptr, i == 0) << i;
  }
  // The condition names the row's own id, so choosing "home" in row 1 enables the box of row 1 and
  // not that of another network.
  EXPECT_EQ(std::u16string(Box(Row(1)).get_attribute("enable_when")),
            u"tr#row1 > td> widget[type=\"select-dropdown\"] > caption[value=\"home\"]");
  EXPECT_TRUE(Has("Firewall::FreeProfiles(records) -> 0"));
}

TEST_F(FirewallProfileListTest, SavingUnchangedKeepsEveryModeAndTheFirewallsOwnBytes) {
  SeedThreeNetworks();
  Show(kTable);
  ASSERT_EQ(Load(), 0u);
  ASSERT_EQ(Save(), 0u);

  const std::vector<Record> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  const DWORD modes[] = {zfw::kModeHome, zfw::kModeWork, zfw::kModeAirport};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ModeOf(stored[i].data()), modes[i]) << i;
    // The page does not show this byte, so it can survive only if saving starts from the
    // firewall's existing record.
    EXPECT_EQ(stored[i][kFirewallByteOffset], 7 + i) << i;
  }
  EXPECT_EQ(NameOf(stored[1].data()), u"Office");
  EXPECT_TRUE(Has("Firewall::SetMode(1) -> 0")) << "the current network's mode takes effect";
}

TEST_F(FirewallProfileListTest, TheDropDownAndTheSharingBoxChooseTheStoredMode) {
  struct Case {
    const char* what;
    int row;
    const char16_t* dropDown;
    bool checked;
    DWORD mode;
  };
  // The box counts only under "home". With "airport" the mode is airport even though the box is
  // checked; with "home" a checked box gives home and a cleared one gives work.
  const Case cases[] = {
      {"airport whatever the box", 0, u"airport", true, zfw::kModeAirport},
      {"a work network's box checked", 1, u"home", true, zfw::kModeHome},
      {"a home network's box cleared", 0, u"home", false, zfw::kModeWork},
  };
  for (const Case& c : cases) {
    // Every case seeds and loads afresh, since the previous case has saved a changed mode into the
    // same firewall.
    SeedThreeNetworks();
    Show(kTable);
    ASSERT_EQ(Load(), 0u) << c.what;
    htmlayout::dom::element row = Row(c.row);
    DropDown(row).set_value(json::value(std::u16string_view(c.dropDown)));
    const UINT checked = STATE_CHECKED;
    // The first argument lists state bits to set and the second those to clear, so the checked bit
    // goes into exactly one of them.
    Box(row).set_state(c.checked ? checked : 0, c.checked ? 0 : checked, false);
    ASSERT_EQ(Save(), 0u) << c.what;
    EXPECT_EQ(ModeOf(Stored()[c.row].data()), c.mode) << c.what;
  }
}

TEST_F(FirewallProfileListTest, AfterSavingTheCurrentNetworksNewModeIsActivated) {
  SeedThreeNetworks();
  Show(kTable);
  ASSERT_EQ(Load(), 0u);
  DropDown(Row(0)).set_value(json::value(std::u16string_view(u"airport")));
  ASSERT_EQ(Save(), 0u);
  // Searching for both lines as one text proves that the mode is set directly after the current
  // profile was asked for, and that it is the new airport mode.
  EXPECT_TRUE(Has("Firewall::GetCurrentProfile() -> 0\nFirewall::SetMode(3) -> 0"));
}

TEST_F(FirewallProfileListTest, ReadingTakesTheCurrentNetworksAddressAsValue) {
  SeedThreeNetworks();
  Show(kTable);
  ZmCfg_FirewallProfileList list(Find(u"thelist"), *app_);
  ASSERT_EQ(list.Load(), 0u);
  EXPECT_EQ(list.CurrentIndex(), 0);
  ASSERT_EQ(list.WriteWidget(Find(u"thelist")), 0u);

  // A second adapter that has loaded nothing, so its rows and value can come only from the page.
  // Office reads back as "work" because its row shows "home" with the box cleared, and the value
  // is the address in the row of the current network.
  ZmCfg_FirewallProfileList read(Find(u"thelist"), *app_);
  ASSERT_EQ(read.ReadWidget(Find(u"thelist")), 0u);
  ASSERT_EQ(read.Rows().size(), 3u);
  EXPECT_EQ(read.Rows()[1].profile, u"work");
  EXPECT_EQ(read.Value().get_string(), u"00-1A-2B-3C-4D-5E");
}

TEST_F(FirewallProfileListTest, ARecordWithoutAddressBytesMatchesAnEmptyAddressCell) {
  // The first record has address length 0, so its cell is empty. The changed mode must still land
  // in that record and not be dropped for want of an address.
  Seed({MakeRecord(u"Modem", {}, zfw::kModeWork), MakeRecord(u"Office", {0x00, 0x11}, zfw::kModeWork)});
  Show(kTable);
  ASSERT_EQ(Load(), 0u);
  EXPECT_EQ(Row(0).child(1).text(), u"");
  DropDown(Row(0)).set_value(json::value(std::u16string_view(u"airport")));
  ASSERT_EQ(Save(), 0u);
  const std::vector<Record> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(ModeOf(stored[0].data()), zfw::kModeAirport);
}

TEST_F(FirewallProfileListTest, AProfileWithoutRowIsLeftOutAndNamesAreCut) {
  SeedThreeNetworks();
  Show(kTable);
  ASSERT_EQ(Load(), 0u);
  // Removing a row deletes its profile on saving, so two of three remain. Row 0 is renamed at the
  // same time: 300 characters are cut to 259, and the profile is still stored first.
  Row(2).destroy();
  Row(0).child(0).child(0).set_text(std::u16string(300, u'n').c_str());
  ASSERT_EQ(Save(), 0u);
  const std::vector<Record> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(NameOf(stored[0].data()), std::u16string(259, u'n'));
  EXPECT_EQ(NameOf(stored[1].data()), u"Office");
}

TEST_F(FirewallProfileListTest, APageWithoutRowTemplateShowsNothingAndItsSaveKeepsEveryProfile) {
  SeedThreeNetworks();
  Show("<table id=thelist RW=\"firewall_profile_list\"><tbody><tr><td>a</td></tr><tr><td>b</td></tr></tbody></table>");
  ZmCfg_FirewallProfileList list(Find(u"thelist"), *app_);
  ASSERT_EQ(list.Load(), 0u);
  EXPECT_EQ(list.WriteWidget(Find(u"thelist")), kNoRowTemplate);
  // Seeding has already written a SetProfiles line, so the search must start from the journal's
  // present length.
  const size_t before = Journal().size();
  ASSERT_EQ(Save(), 0u);
  // Without a template no rows exist to read. Saving must then skip the store, because storing an
  // empty list would delete all three networks.
  EXPECT_EQ(Journal().find("SetProfiles", before), std::string::npos) << Journal();
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(FirewallProfileListTest, AFailingReadOfTheProfilesIsTheSavesAnswer) {
  SeedThreeNetworks();
  Show(kTable);
  ASSERT_EQ(Load(), 0u);
  const size_t before = Journal().size();
  InjectFailure("Firewall::GetProfiles", 1359);
  EXPECT_EQ(Save(), 1359u);
  // Saving needs the existing records to fill in what the page lacks. When they cannot be read it
  // stops with the firewall's status before storing anything.
  EXPECT_EQ(Journal().find("SetProfiles", before), std::string::npos);
  InjectFailure("Firewall::GetProfiles", 1359);
  EXPECT_EQ(Load(), 1359u);
}

TEST_F(FirewallProfileListTest, CopyTakesTheRowsAndTheCurrentNetwork) {
  SeedThreeNetworks();
  Show(kTable);
  ZmCfg_FirewallProfileList loaded(Find(u"thelist"), *app_);
  ASSERT_EQ(loaded.Load(), 0u);
  // This adapter never loads, so three rows and index 0 can only have come from the other one.
  ZmCfg_FirewallProfileList copy(Find(u"thelist"), *app_);
  copy.Copy(&loaded);
  EXPECT_EQ(copy.Rows().size(), 3u);
  EXPECT_EQ(copy.CurrentIndex(), 0);
}

class FirewallProfileListWithoutFirewallTest : public FirewallProfileListTest {
 protected:
  FirewallProfileListWithoutFirewallTest() : FirewallProfileListTest(false) {
    // The failure must be in place before ConnectEngine, which is when the firewall interface is
    // requested. Connecting still succeeds, so the application runs on without a firewall.
    InjectFailure("kdwGetFirewall", kNoFirewallInterface);
    EXPECT_TRUE(app_->ConnectEngine());
  }
};

TEST_F(FirewallProfileListWithoutFirewallTest, BothWaysAnswer1467AndConfirmingStoresNothing) {
  Show(kTable);
  EXPECT_EQ(Load(), kNoFirewallInterface);
  // The failed load leaves the element unmarked, so confirming answers 0 without trying to save. A
  // save called directly on the adapter, further down, reports the missing interface instead.
  EXPECT_EQ(Confirm(), 0u);
  EXPECT_FALSE(Has("SetProfiles"));
  ZmCfg_FirewallProfileList list(Find(u"thelist"), *app_);
  EXPECT_EQ(list.Save(), kNoFirewallInterface);
}

}  // namespace
