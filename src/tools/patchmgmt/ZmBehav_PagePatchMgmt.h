#pragma once

// The software updater's page behaviour: one instance for the life of the process, connected to the
// software-health service whether or not its page is shown. It keeps the product client with its subscription,
// follows the service's state through the status subscription, rebuilds the ordered product list when products
// change and tells every window to redraw, draws the page's product boxes and top section on those broadcasts, and
// runs the page's commands and the service operations behind them, and asks for the update toaster.
//
// The service's callbacks arrive on the subscriptions' threads: they touch the behaviour only under its two locks
// and through the broadcast. The list lock is never held while the client lock is taken or a service call runs;
// subscriptions are released outside the client lock, since releasing one waits for its thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "behaviors/ZmBehav.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "engine/rpc/IEngineClient.h"
#include "engine/rpc/IServerControl.h"
#include "hlengine/DomElement.h"
#include "remotecontent/clickstream/ClickstreamLogger.h"
#include "tools/patchmgmt/PatchMgmtHost.h"
#include "tools/patchmgmt/ProductBox.h"
#include "tools/softwareupdater/ZmDlg_PatchMgmt_Update.h"

class ZmHtm_Command;
class ZmPopupMessageParams;

namespace patchmgmt {

class ZmBehav_PagePatchMgmt final : public ZmBehav, public ProductClientSource {
 public:
  using Client = boost::shared_ptr<zsp::rpc::IEngineClient>;
  using Server = boost::shared_ptr<zsp::rpc::IServerControl>;
  using Handle = boost::shared_ptr<zsp::IDisposable>;
  using ServerStatus = zsp::rpc::IServerControl::ServerStatus;
  using WordIterator = zsp::rpc::IEngineClient::WordIterator;

  // The service's states as its status reports them; 0 is the behaviour's own for a lost product subscription.
  static constexpr LONG kConnectionLost = 0;
  static constexpr LONG kServiceRunning = 2;
  static constexpr LONG kServiceStopping = 3;
  static constexpr LONG kServiceStopped = 4;

  // Made disconnected.
  explicit ZmBehav_PagePatchMgmt(PatchMgmtHost& host);
  ~ZmBehav_PagePatchMgmt() override;

  // The product model.
  // A copy, empty while not connected; from any thread.
  Client GetRpuClient() const override ZM_EXCLUDES(clientLock_);
  // The service's product ids in its order; empty without a client. A failing call throws.
  std::vector<std::string> GetProductIds();
  // Rebuilds the list from the service; on any failure the list keeps what it held.
  void LoadProducts();
  ProductList GetProducts() const ZM_EXCLUDES(listLock_);
  void SetProducts(ProductList products) ZM_EXCLUDES(listLock_);
  void ClearProducts() ZM_EXCLUDES(listLock_);
  // Whether the last rebuild met a product that is being installed.
  bool IsInstalling() const { return installing_; }
  size_t CountOutdated() const;
  // Asked of the service for each product of the list.
  bool HasVisibleFailure();
  bool IsUpdateAllPossible();
  // The record of a product's box, by the box's "prodid" attribute; none when no record has that id.
  ProductPtr FindBoxOfElement(HELEMENT box) const;
  // The product whose ".SPMDBID" is `spmdbId`, the service's last when several are; empty when none.
  std::string FindProductIdBySpmdbId(const std::string& spmdbId);

  // The page, on the UI thread.
  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  // 29 draws the boxes anew, 30 refills them, 31 updates the top section.
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  void RenderProducts();
  void RefreshProductBoxes();
  void UpdateTopSection();
  // The top section's "starting" face, which the start verb shows once it asked the service to start.
  void ShowStarting();
  // What the boxes show beside their products' properties.
  bool PoolHtml(const char16_t* id, std::string& html) { return host_.actions.PoolHtml(id, html); }
  bool HasUpdateRights() { return host_.actions.HasUpdateRights(); }
  ZmDlg_PatchMgmt_Update& UpdateDialog() { return updateDialog_; }
  bool IsUpdateDialogOpen() const { return updateDialog_.IsOpen(); }

  // The connection.
  bool IsConnected() const { return connected_; }
  // Connects afresh; on failure nothing is reported, and with `retry` the reconnect timer tries again later.
  void Connect(bool retry);
  void Disconnect();
  // The status subscription's handler; with 0 the product subscription's failure handler.
  void OnServerStatus(ServerStatus status);
  // The product subscription's handler: the ids of the products that changed.
  void OnProductsChanged(WordIterator first, WordIterator last);
  // Asks the service to look for products anew ("Rescan2"); the list is rebuilt when it has ended.
  void DiscoverProducts();

  // The service operations of the page's commands.
  // "start": connects first when needed; message 61256 when the service cannot be reached.
  void StartService();
  // "stop": failures are swallowed.
  void StopService();
  // Messages to the service as a whole; without a client, or when the call fails, nothing changes.
  void SendCancel();
  void SendRescan();
  // "resetLSDB": asks first (61252); 61253 when done, 61254 when a step failed.
  void ResetService();

  // The page's commands: clicked buttons and menu items by name, and verbs of commands addressed to the behaviour.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  bool OnHtmCommand(ZmHtm_Command& command) override;
  // "rescan": a new discovery, the top section "scanning"; message 61255 when the discovery cannot start.
  void Rescan(HELEMENT page);
  // "fix_now", "install_now": the product of the box around the clicked element is updated, with its clicks logged.
  void OnFixNow(HELEMENT clicked);
  void IgnoreProduct(HELEMENT clicked);
  void UnignoreProduct(HELEMENT clicked);
  // Acts on one product by its status: one with an update of its own runs its USERFIX command, one that waits to
  // be installed gets "Install" (after the update dialog, when the product asks for its wizard). With `log` the
  // click goes to the click-stream journal. Message 61257 when the service cannot be asked or told.
  void UpdateProduct(const std::string& productId, bool log);
  // Has the service install every product it can; a failing message throws.
  void InstallAll();

  // The update toasters.
  // The popup manager's tick: asks the service for the update toaster when the gate lets it.
  void OnPopupTimer();
  // Whether the update toaster may be asked for now: no page shown, 600 s since the last request, popups on, no
  // silent mode or full-screen application in the way, the user's update rights, and no such toaster open.
  bool CanShowToaster(const std::u16string& name);
  // Shows the toaster of the products that need action, without the gate; from any thread.
  void ShowUpdateToaster(const std::u16string& name);
  // Seconds since 1970.
  int64_t LastToasterRequestTime() const { return lastToasterRequestTime_; }

 private:
  // The handles the client lock guards, taken out so that they are released after the lock.
  struct Connection {
    Client client;
    Handle productSubscription;
    Handle discovery;
  };
  Connection TakeProductConnection() ZM_EXCLUDES(clientLock_);
  void ConnectProductClient() ZM_EXCLUDES(clientLock_);
  void ListenToServerStatus(zsp::rpc::IServerControl& server) ZM_EXCLUDES(clientLock_);
  // Shows the update toaster when the toaster product asks for it; true when the ids name that product and no other.
  bool NamesOnlyTheToasterProduct(zsp::rpc::IEngineClient& client, WordIterator first, WordIterator last);
  // The database ids of the products that need action, in the list's order; those found before a failure.
  std::vector<std::string> DatabaseIdsNeedingAction();
  // The named texts of the update toaster.
  std::u16string DisplayAutoCheckbox();
  void AddToolbarTexts(const std::vector<std::string>& databaseIds, ZmPopupMessageParams& request);
  // The record of the box around the clicked element; none outside a box.
  ProductPtr FindProductOfClicked(HELEMENT clicked) const;
  void SetIgnored(HELEMENT clicked, const char* value);
  void RunUserFix(zsp::rpc::IEngineClient& client, const std::string& productId, const std::string& databaseId,
                  bool log);
  void InstallOne(zsp::rpc::IEngineClient& client, const std::string& productId, const std::string& status,
                  const std::string& databaseId, bool log);
  // The verbs.
  void InstallFromToaster(const std::u16string& argument);
  void UpdateByDatabaseId(const std::u16string& argument);
  void InstallAllQuietly();
  void SetAutoUpdate(bool toggle);
  void SetAutoDownload(int32_t value);
  void SetEnabled(int32_t value);
  void ProductsChanged();
  // A "Rescan2" discovery that replaces the kept one; a failing call throws.
  void StartDiscovery(zsp::rpc::IEngineClient& client) ZM_EXCLUDES(clientLock_);
  void PublishCounts();
  void ResetSteps();
  // Makes a service client afresh and asks its state.
  LONG QueryServerState(Server& server);
  // The page's element with that id; none while no page is attached.
  htmlayout::dom::element FindInPage(const char* id) const;
  void ShowSectionOf(const char* containerId) const;

  PatchMgmtHost& host_;

  mutable crt::RecursiveMutex clientLock_;
  Client client_ ZM_GUARDED_BY(clientLock_);
  Handle productSubscription_ ZM_GUARDED_BY(clientLock_);
  Handle discovery_ ZM_GUARDED_BY(clientLock_);
  Handle statusSubscription_ ZM_GUARDED_BY(clientLock_);
  std::atomic<bool> connected_{false};

  mutable crt::RecursiveMutex listLock_;
  ProductList products_ ZM_GUARDED_BY(listLock_);
  std::atomic<bool> installing_{false};

  // The root element of the page attached last, not counted; null while detached.
  HELEMENT pageElement_ = nullptr;
  // The box drawn for each record of the list, on the UI thread only: element handles belong to it, while records
  // are released on the service's threads too.
  std::vector<std::pair<ProductPtr, htmlayout::dom::element>> boxes_;

  std::atomic<int64_t> lastToasterRequestTime_;
  ClickstreamLogger clickstream_;

  // Built once; its window comes and goes.
  ZmDlg_PatchMgmt_Update updateDialog_;
};

// The statuses of a product that an install moves on.
bool IsOutdatedStatus(const std::string& status);

}  // namespace patchmgmt
