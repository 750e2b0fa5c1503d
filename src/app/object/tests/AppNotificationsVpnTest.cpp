// The application's sink hands the VPN slots to their handlers with the hosts the application makes for each
// call; without them the slots show nothing.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "app/object/AppNotifications.h"
#include "app/object/NotificationHost.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/alerts/RemoteContentAlertHost.h"
#include "notify/alerts/SandboxAlertHost.h"
#include "notify/alerts/ThreatAlertHost.h"
#include "notify/alerts/TunnelixNotifications.h"
#include "notify/alerts/UpdateAlertHost.h"
#include "notify/core/ZmPopupMessageParams.h"

namespace {

// Notes each broadcast; the main window is there.
class CountingContext final : public apptest::OfflineContext {
 public:
  // The log belongs to whoever builds the context, so the vector must outlive it. Sharing one
  // vector with the other hosts is what lets a test check the order across different kinds of
  // call.
  explicit CountingContext(std::vector<std::string>& calls) : calls_(calls) {}
  int BroadcastNotification(AppEvent event, LPARAM) override {
    calls_.push_back("broadcast " + std::to_string(EventCode(event)));
    return 0;
  }
  // A made-up non-null handle, enough for code that tests whether a main window exists. No real
  // window stands behind it, so nothing may be sent to it.
  HWND MainWindowHandle() const override { return reinterpret_cast<HWND>(0x10); }

 private:
  std::vector<std::string>& calls_;
};

class CountingVpnHost final : public TunnelixNotificationHost {
 public:
  // The context is built from the parameter and not from calls_, because context_ is declared
  // first and so initialised first; calls_ is not bound yet at that point. Both end up writing to
  // the same log.
  explicit CountingVpnHost(std::vector<std::string>& calls) : context_(calls), calls_(calls) {}
  ZmAppContext& Context() override { return context_; }
  HWND VpnTrayWindow() override { return reinterpret_cast<HWND>(0x20); }
  // Keeps the event code alone; the window and the payload are dropped, so a wrong payload would
  // not fail these tests.
  void PostQueued(HWND, AppEvent type, const std::any&) override {
    calls_.push_back("queued " + std::to_string(EventCode(type)));
  }
  // Writes both parameters with a colon between them: wParam 34 with lParam 4 reads "posted 34:4".
  // The window and message number are not recorded.
  void PostWindowMessage(HWND, UINT, WPARAM wParam, LPARAM lParam) override {
    calls_.push_back("posted " + std::to_string(wParam) + ":" + std::to_string(lParam));
  }
  // Overwrites the address and answers 0 without a log entry, so building an address leaves no
  // trace in the expected list.
  int BuildRemoteAddress(int32_t, std::u16string& address) override {
    address = u"https://ipm.test/";
    return 0;
  }
  // Logs the element and returns at once with 0, so no dialog blocks the test.
  DWORD ShowRemoteDialog(int32_t element) override {
    calls_.push_back("dialog " + std::to_string(element));
    return 0;
  }
  bool WantsVpnIcon() override { return true; }
  void ShowVpnIcon() override { calls_.push_back("show icon"); }
  void HideVpnIcon() override { calls_.push_back("hide icon"); }

 private:
  CountingContext context_;
  std::vector<std::string>& calls_;
};

// Shows each toaster by noting its message type.
class NotingAlertTray final : public AlertTray {
 public:
  explicit NotingAlertTray(std::vector<std::string>& calls) : calls_(calls) {}
  ZmAppContext& Context() override { return context_; }
  bool TrayReady() override { return true; }
  std::u16string PoolText(const char16_t*) override { return u"body"; }
  std::u16string String(UINT) override { return u"text"; }
  // The answer is 0 whatever the request; the message type is the one part of it a test can see.
  LRESULT ShowToaster(const ZmPopupMessageParams& request) override {
    calls_.push_back("toaster " + std::to_string(request.messageType));
    return 0;
  }
  LRESULT ShowAlertDialog(const AlertDialogRequest&) override { return 0; }
  LRESULT ShowMessageBox(const MessageBoxRequest&) override { return 0; }
  LRESULT SendToTray(UINT, WPARAM, LPARAM) override { return 0; }
  bool PostToTray(UINT, WPARAM, LPARAM) override { return false; }
  UsageTracker& Tracker() override { return tracking_; }

 private:
  // Tracks nothing.
  class NoTracking final : public UsageTracker {
   public:
    int TrackEvent(int32_t, LPCWSTR, LPCWSTR, LPCWSTR) override { return 0; }
  };

  // A plain offline context, not the counting one: a broadcast made through the tray's context
  // does not reach the log.
  apptest::OfflineContext context_;
  NoTracking tracking_;
  std::vector<std::string>& calls_;
};

// Owns the log and hands out short-lived helpers that write to it by reference. Because the log
// lives here, its entries stay readable after a helper is destroyed. The factories for the threat,
// sandbox, update, firewall and remote content hosts give null in both tests.
class VpnNotificationHost final : public NotificationHost {
 public:
  bool HtmlReady() const override { return true; }
  std::unique_ptr<AlertTray> MakeAlertTray() override {
    return withHosts ? std::make_unique<NotingAlertTray>(calls) : nullptr;
  }
  std::unique_ptr<ThreatAlertHost> MakeThreatAlertHost() override { return nullptr; }
  std::unique_ptr<SandboxAlertHost> MakeSandboxAlertHost() override { return nullptr; }
  std::unique_ptr<UpdateAlertHost> MakeUpdateAlertHost() override { return nullptr; }
  std::unique_ptr<FirewallAlertHost> MakeFirewallAlertHost() override { return nullptr; }
  std::unique_ptr<RemoteContentAlertHost> MakeRemoteContentAlertHost() override { return nullptr; }
  std::unique_ptr<TunnelixNotificationHost> MakeTunnelixHost() override {
    return withHosts ? std::make_unique<CountingVpnHost>(calls) : nullptr;
  }

  // Set to false before the sink is used to make the tray and the VPN host null as well, so that
  // every factory answers null.
  bool withHosts = true;
  std::vector<std::string> calls;
};

// One log collects the calls of all the slots, and comparing whole vectors fixes their order and
// their number: an extra, missing or swapped call fails. The auto-connect slot is called twice
// because its answer depends on the event, 0 for 15 and 160 for 4.
TEST(AppNotificationsVpnTest, TheSlotsReachTheirHandlers) {
  VpnNotificationHost host;
  AppNotifications sink(host);
  engine::_vpnStatus status;
  engine::_vpnTunnelixServer server;
  EXPECT_EQ(sink.OnTunnelixStateChanged(), 0u);
  EXPECT_EQ(sink.OnTunnelixServerChanged(&server), 0u);
  EXPECT_EQ(sink.OnTunnelixEvent(4), 0u);
  EXPECT_EQ(sink.OnTunnelixStatusChanged(&status), 0u);
  EXPECT_EQ(sink.OnTunnelixAutoConnectEvent(15, u"net"), 0u);
  EXPECT_EQ(sink.OnTunnelixAutoConnectEvent(4, u"net"), 160u);
  EXPECT_EQ(sink.OnTunnelixError(0, 8), 0u);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"broadcast 37", "queued 36", "posted 34:4", "queued 34", "dialog 111",
                                                  "queued 38", "toaster 3"}));
}

// The empty log alone could not show that the helpers were missing, so the slots' return values
// are checked too: each one still answers 0 when its factory gives null.
TEST(AppNotificationsVpnTest, WithoutTheHostsTheSlotsAnswerZeroAndDoNothing) {
  VpnNotificationHost host;
  host.withHosts = false;
  AppNotifications sink(host);
  engine::_vpnStatus status;
  EXPECT_EQ(sink.OnTunnelixStateChanged(), 0u);
  EXPECT_EQ(sink.OnTunnelixStatusChanged(&status), 0u);
  EXPECT_EQ(sink.OnTunnelixAutoConnectEvent(1, u"net"), 0u);
  EXPECT_EQ(sink.OnTunnelixError(0, 8), 0u);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
