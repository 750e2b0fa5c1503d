// The simulated engine's VPN: its status record and locations from its store, and the VPN notifications it
// raises, whose records carry the new state into its store.

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/settings/Settings.h"

namespace {

// Keeps a copy of each notification for the test to look at. The callbacks write under the mutex;
// the tests read the lists directly, and only after Raise has returned.
class VpnSink final : public ZmSilentNotificationSink {
 public:
  DWORD OnTunnelixStatusChanged(const engine::_vpnStatus* status) override {
    const std::lock_guard guard(mutex_);
    // A null record is kept as an empty one, so the list's size still counts the calls.
    statuses.push_back(status != nullptr ? *status : engine::_vpnStatus{});
    // Raise hands the sink's answer back, so 160 lets a test see that the null arrived here.
    return status != nullptr ? 0 : 160;
  }
  DWORD OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) override {
    const std::lock_guard guard(mutex_);
    servers.push_back(server != nullptr ? *server : engine::_vpnTunnelixServer{});
    return 0;
  }
  DWORD OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) override {
    const std::lock_guard guard(mutex_);
    // events tells whether a name came at all, which names cannot, since it holds an empty text
    // for null. Both grow together: type 11 with "Cafe" adds "11:named" and "Cafe", type 2 without
    // a name adds "2:null" and an empty text.
    events.push_back(std::to_string(type) + ":" + (networkName != nullptr ? "named" : "null"));
    names.emplace_back(networkName != nullptr ? networkName : u"");
    return 0;
  }

  std::vector<engine::_vpnStatus> statuses;
  std::vector<engine::_vpnTunnelixServer> servers;
  std::vector<std::string> events;
  std::vector<std::u16string> names;

 private:
  std::mutex mutex_;
};

class TunnelixSimulationTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  TunnelixSimulationTest() {
    EXPECT_TRUE(engine_.Load());
    core_ = engine_.Core();
    EXPECT_NE(core_, nullptr);
  }
  // Calls the engine's notification by name. The arguments are a JSON array with one element for
  // each parameter, and a name left out at the end arrives as null. The result is what the sink
  // answered.
  uint32_t Raise(const char* slot, const char* arguments) const {
    const auto raise = engine_.Control<enginesim::RaiseNotificationFunction>(enginesim::kRaiseNotificationExport);
    return raise(slot, arguments);
  }
  // Writes the engine's stored list directly, without a notification. An entry is the id, the list
  // text and the name with bars between them, such as 7|Seven|S.
  static void SetServers(const char16_t* list) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TunnelixServers", list), 0u);
  }
  engine::_vpnStatus Status() const {
    engine::_vpnStatus status;
    EXPECT_EQ(core_->GetTunnelixStatus(reinterpret_cast<BYTE*>(&status), sizeof status), 0u);
    return status;
  }
  std::vector<engine::_vpnTunnelixServer> Servers() const {
    int32_t count = 0;
    EXPECT_EQ(core_->GetTunnelixServerCount(&count), 0u);
    // One place more than counted, so the buffer is not empty even when there are no locations.
    // With three locations four places are offered, three are filled and the list is cut back to
    // three.
    std::vector<engine::_vpnTunnelixServer> servers(static_cast<size_t>(count) + 1);
    // Starts at -1, so that a call which does not write the number cannot pass for an empty list.
    int32_t filled = -1;
    EXPECT_EQ(core_->GetTunnelixServers(servers.data(), static_cast<int32_t>(servers.size()), &filled), 0u);
    servers.resize(static_cast<size_t>(filled));
    return servers;
  }

  enginetest::LoadedEngine engine_;
  IZemroCore* core_ = nullptr;
  // Not registered by the fixture; a test that raises notifications registers it first.
  VpnSink sink_;
};

TEST_F(TunnelixSimulationTest, TheStatusRecordCarriesTheStoredFields) {
  // Each key gets a value of its own, so two fields mixed up in the record would show. The pairs
  // must all have the same type for the braced list, which they do because the key literals decay
  // to pointers.
  for (const auto& [key, value] :
       {std::pair{u"TunnelixConnection", 4}, std::pair{u"TunnelixLocation", 2}, std::pair{u"TunnelixErrorKind", 3},
        std::pair{u"TunnelixListStamp", 9}, std::pair{u"TunnelixWord1160", 1}, std::pair{u"TunnelixFairUseLimit", 500},
        std::pair{u"TunnelixFairUseLeft", 120}}) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), value), 0u);
  }
  const engine::_vpnStatus status = Status();
  EXPECT_EQ(status.state, 4);
  EXPECT_EQ(status.connectedLocationId, 2u);
  EXPECT_EQ(status.errorKind, 3u);
  EXPECT_EQ(status.locationListStamp, 9u);
  EXPECT_EQ(status.blockWord, 1u);
  // The fair-use numbers have no named fields in the record. They are copied out as the first two
  // 32-bit words of opaque1, the limit first and then what is left.
  uint32_t fairUse[2] = {};
  std::memcpy(fairUse, status.opaque1, sizeof fairUse);
  EXPECT_EQ(fairUse[0], 500u) << "the limit follows the state";
  EXPECT_EQ(fairUse[1], 120u);
  // 100 bytes are too few for the record, and the call refuses them instead of filling a part.
  BYTE small[100] = {};
  EXPECT_EQ(core_->GetTunnelixStatus(small, sizeof small), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(TunnelixSimulationTest, TheLocationsAreTheBuiltInThreeUntilTheStoreNamesOthers) {
  std::vector<engine::_vpnTunnelixServer> servers = Servers();
  ASSERT_EQ(servers.size(), 3u);
  EXPECT_EQ(servers[1].id, 2u);
  EXPECT_EQ(std::u16string(servers[1].listText), u"Germany - Frankfurt");
  EXPECT_EQ(std::u16string(servers[1].name), u"Frankfurt");
  // The stored list takes the place of the built-in one and is not added to it.
  SetServers(u"7|Seven|S");
  servers = Servers();
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0].id, 7u);
  EXPECT_EQ(std::u16string(servers[0].name), u"S");
  // A stored empty list differs from no stored list, which gives the built-in three.
  SetServers(u"");
  EXPECT_TRUE(Servers().empty()) << "an empty list offers none";
}

TEST_F(TunnelixSimulationTest, TooSmallABufferForTheLocationsAnswersTheCount) {
  engine::_vpnTunnelixServer one;
  int32_t count = 0;
  // Room for one of three: the call fails but still writes the count, so a caller can learn the
  // size it needs.
  EXPECT_EQ(core_->GetTunnelixServers(&one, 1, &count), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(core_->GetTunnelixServers(nullptr, 1, &count), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(core_->GetTunnelixServerCount(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(TunnelixSimulationTest, ARaisedStatusReachesTheSinkAndTheStore) {
  ASSERT_EQ(core_->RegisterNotification(&sink_, 0, 0), 0u);
  // The raised record also carries a list of locations, which replaces the stored one. That is why
  // Servers gives one entry below instead of the built-in three.
  EXPECT_EQ(
      Raise("OnTunnelixStatusChanged",
            R"([{"state": 3, "location": 2, "listStamp": 5, "servers": [{"id": 2, "listText": "Two", "name": "B"}]}])"),
      0u);
  ASSERT_EQ(sink_.statuses.size(), 1u);
  EXPECT_EQ(sink_.statuses[0].state, 3);
  EXPECT_EQ(sink_.statuses[0].connectedLocationId, 2u);
  EXPECT_EQ(sink_.statuses[0].locationListStamp, 5u);
  // Read back through the core interface, to show that the store changed and not only the record
  // handed to the sink.
  const engine::_vpnStatus stored = Status();
  EXPECT_EQ(stored.state, 3);
  EXPECT_EQ(stored.connectedLocationId, 2u);
  EXPECT_EQ(stored.locationListStamp, 5u);
  ASSERT_EQ(Servers().size(), 1u);
  EXPECT_EQ(std::u16string(Servers()[0].listText), u"Two");
  EXPECT_EQ(Raise("OnTunnelixStatusChanged", "[null]"), 160u) << "no record, none stored";
  EXPECT_EQ(Status().state, 3);
  // VpnSink does not override this notification, so the new state can only come from the engine's
  // own handling of the event.
  EXPECT_EQ(Raise("OnTunnelixEvent", "[5]"), 0u);
  EXPECT_EQ(Status().state, 5) << "the event's state is the engine's";
}

TEST_F(TunnelixSimulationTest, AutoConnectEventsAndLocationsCarryTheirArguments) {
  ASSERT_EQ(core_->RegisterNotification(&sink_, 0, 0), 0u);
  EXPECT_EQ(Raise("OnTunnelixAutoConnectEvent", R"([11, "Cafe"])"), 0u);
  // The name is left out here, unlike the null record above, which is written out in the array.
  EXPECT_EQ(Raise("OnTunnelixAutoConnectEvent", "[2]"), 0u);
  EXPECT_EQ(sink_.events, (std::vector<std::string>{"11:named", "2:null"}));
  EXPECT_EQ(sink_.names[0], u"Cafe");
  EXPECT_EQ(Raise("OnTunnelixServerChanged", R"([{"id": 4, "listText": "Four", "name": "F"}])"), 0u);
  ASSERT_EQ(sink_.servers.size(), 1u);
  EXPECT_EQ(sink_.servers[0].id, 4u);
  EXPECT_EQ(std::u16string(sink_.servers[0].name), u"F");
}

}  // namespace
