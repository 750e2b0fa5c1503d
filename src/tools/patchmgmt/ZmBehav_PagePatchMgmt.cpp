/*
 * Keeps an ordered list of products in step with a service reached over RPC. Connect makes the
 * status subscription and, if the service is running, the product client with its own
 * subscription. State changes then arrive in OnServerStatus and product changes in
 * OnProductsChanged, which normally ends in a rebuild of the list, new counts and a broadcast.
 * Readers copy the list or the client under its lock and work on the copy, so a rebuild or
 * reconnect on another thread does not disturb a loop under way. Starting, stopping and resetting
 * the service go through a server client made for that one operation.
 */
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <boost/algorithm/string/predicate.hpp>

#include "crt/Utf.h"
#include "engine/rpc/Exception.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "tools/SoftwareUpdaterCounts.h"
#include "tools/patchmgmt/ProductOrder.h"
#include "tools/patchmgmt/ProductProperties.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

constexpr UINT kReconnectAfterLoss = 100;
constexpr UINT kRetryConnect = 5000;

constexpr UINT kResetQuestion = 61252;
constexpr UINT kResetDone = 61253;
constexpr UINT kResetFailed = 61254;
constexpr UINT kServiceUnreachable = 61256;

// A message to the service as a whole; what the service does not take changes nothing here.
void SendServiceMessage(const ZmBehav_PagePatchMgmt::Client& client, const char* message) {
  if (!client) {
    return;
  }
  try {
    // The empty product id addresses the service as a whole; InstallAll uses the same form.
    client->sendProductMessage("", message);
  } catch (const std::exception&) {
    // Nothing was sent, so nothing changes.
  }
}

// Up to three separate service calls, stopped at the first that rules the product out. A failing
// call throws, and HasVisibleFailure then passes over that product.
bool IsVisibleFailure(zsp::rpc::IEngineClient& client, const std::string& id) {
  return client.queryProductProperty(id.c_str(), kStatusProperty) == "FAILED" &&
         !IsTrueFlag(client.queryProductProperty(id.c_str(), kHiddenProperty)) &&
         !IsTrueFlag(client.queryProductProperty(id.c_str(), kIgnoreProperty));
}

size_t CountNeedingAction(const ProductList& products) {
  return static_cast<size_t>(std::count_if(products.begin(), products.end(),
                                           [](const ProductPtr& product) { return product->NeedsAction(); }));
}

// Only READYTOINSTALL counts here; WAITFORAUTOINSTALL does not make "update all" possible,
// although IsOutdatedStatus includes it.
bool CanBeInstalledWithAll(zsp::rpc::IEngineClient& client, const std::string& id) {
  const std::string ignored = client.queryProductProperty(id.c_str(), kIgnoreProperty);
  const std::string hidden = client.queryProductProperty(id.c_str(), kHiddenProperty);
  return client.queryProductProperty(id.c_str(), kStatusProperty) == "READYTOINSTALL" && !IsTrueFlag(ignored) &&
         !IsTrueFlag(hidden);
}

}  // namespace

bool IsOutdatedStatus(const std::string& status) {
  return status == "FAILED" || status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL";
}

ZmBehav_PagePatchMgmt::ZmBehav_PagePatchMgmt(PatchMgmtHost& host)
    : ZmBehav("ZmBehav_PagePatchMgmt", HANDLE_BEHAVIOR_EVENT),
      host_(host),
      lastToasterRequestTime_(GetClickstreamTime()),
      updateDialog_(host) {
  host_.actions.AddPopupTimerCallback([this] { OnPopupTimer(); });
}

ZmBehav_PagePatchMgmt::~ZmBehav_PagePatchMgmt() {
  ClearProducts();
  Disconnect();
  Handle discovery;
  {
    crt::RecursiveMutexLock guard(clientLock_);
    // Disconnect leaves the discovery handle alone, so it is moved out here and released once the
    // lock is free.
    discovery = std::move(discovery_);
  }
}

// The product model.

ZmBehav_PagePatchMgmt::Client ZmBehav_PagePatchMgmt::GetRpuClient() const {
  crt::RecursiveMutexLock guard(clientLock_);
  return client_;
}

std::vector<std::string> ZmBehav_PagePatchMgmt::GetProductIds() {
  std::vector<std::string> ids;
  if (const Client client = GetRpuClient()) {
    client->queryProductIds(
        [&ids](WordIterator first, WordIterator last) { std::copy(first, last, std::back_inserter(ids)); });
  }
  return ids;
}

void ZmBehav_PagePatchMgmt::LoadProducts() {
  // Cleared before anything can fail: without a client, or after a failed call, the list stays but
  // no installation is reported.
  installing_ = false;
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  try {
    // Filled apart from the kept list and swapped in only when every product has been read, so a
    // failure halfway cannot leave a partial list.
    ProductList products;
    bool installing = false;
    for (const std::string& id : GetProductIds()) {
      auto product = std::make_shared<const ProductBox>(id, client->queryProductProperties(id.c_str()), this);
      installing = installing || product->GetStatus() == "INSTALLING";
      products.push_back(std::move(product));
    }
    installing_ = installing;
    std::sort(products.begin(), products.end(), &CompareProducts);
    SetProducts(std::move(products));
  } catch (const std::exception&) {
    // The list keeps what it held; the next notification rebuilds it.
  }
}

ProductList ZmBehav_PagePatchMgmt::GetProducts() const {
  crt::RecursiveMutexLock guard(listLock_);
  // Copies the shared pointers, not the records. A caller may therefore loop and call the service
  // without the list lock, and its records outlive a rebuild.
  return products_;
}

void ZmBehav_PagePatchMgmt::SetProducts(ProductList products) {
  // Declared before the guard, so it is destroyed after it: the old records are released when the
  // list lock is already free.
  ProductList previous;
  crt::RecursiveMutexLock guard(listLock_);
  previous.swap(products_);
  products_ = std::move(products);
}

void ZmBehav_PagePatchMgmt::ClearProducts() { SetProducts({}); }

size_t ZmBehav_PagePatchMgmt::CountOutdated() const { return CountNeedingAction(GetProducts()); }

bool ZmBehav_PagePatchMgmt::HasVisibleFailure() {
  for (const ProductPtr& product : GetProducts()) {
    // Fetched again for each product because another thread may take the connection away during
    // the loop. The local copy keeps the client alive for the calls of this round.
    const Client client = GetRpuClient();
    if (!client) {
      continue;
    }
    try {
      if (IsVisibleFailure(*client, product->GetId())) {
        return true;
      }
    } catch (const zsp::Exception&) {
      // A product the service cannot answer for does not count.
    }
  }
  return false;
}

bool ZmBehav_PagePatchMgmt::IsUpdateAllPossible() {
  if (!host_.actions.HasUpdateRights()) {
    return false;
  }
  for (const ProductPtr& product : GetProducts()) {
    const Client client = GetRpuClient();
    if (!client) {
      return false;
    }
    try {
      if (CanBeInstalledWithAll(*client, product->GetId())) {
        return true;
      }
    } catch (const zsp::Exception&) {
      // Passed over.
    }
  }
  return false;
}

ProductPtr ZmBehav_PagePatchMgmt::FindBoxOfElement(HELEMENT box) const {
  const htmlayout::dom::element element(box);
  const char16_t* attribute = element.is_valid() ? element.get_attribute("prodid") : nullptr;
  // A missing attribute becomes the empty id, which finds a record only if one has an empty id
  // itself.
  const std::string id = crt::Utf16ToUtf8(attribute ? attribute : u"");
  const ProductList products = GetProducts();
  const auto found = std::find_if(products.begin(), products.end(),
                                  [&id](const ProductPtr& product) { return product->GetId() == id; });
  return found == products.end() ? ProductPtr() : *found;
}

std::string ZmBehav_PagePatchMgmt::FindProductIdBySpmdbId(const std::string& spmdbId) {
  const Client client = GetRpuClient();
  std::string found;
  if (!client) {
    return found;
  }
  try {
    client->queryProductIds([&](WordIterator first, WordIterator last) {
      for (; first != last; ++first) {
        if (client->queryProductProperty(first->c_str(), kSpmdbIdProperty) == spmdbId) {
          // The loop goes on after a match, so with two matching products the later one overwrites
          // the earlier.
          found = *first;
        }
      }
    });
  } catch (const zsp::Exception&) {
    // What was found before the failure stands.
  }
  return found;
}

// The connection.

ZmBehav_PagePatchMgmt::Connection ZmBehav_PagePatchMgmt::TakeProductConnection() {
  Connection taken;
  // The lock is given up when this returns, so the caller releases the handles outside it.
  // Releasing under the lock could deadlock: the release waits for the subscription's thread, and
  // that thread may be waiting in GetRpuClient for the same lock.
  crt::RecursiveMutexLock guard(clientLock_);
  taken.productSubscription = std::move(productSubscription_);
  taken.client = std::move(client_);
  return taken;
}

void ZmBehav_PagePatchMgmt::Disconnect() {
  Handle statusSubscription;
  {
    // At the end of this block the guard goes first, then the connection. Its members are
    // destroyed in reverse order, so the product subscription is released before the client it
    // came from.
    const Connection taken = TakeProductConnection();
    crt::RecursiveMutexLock guard(clientLock_);
    statusSubscription = std::move(statusSubscription_);
  }
  statusSubscription.reset();
  connected_ = false;
}

void ZmBehav_PagePatchMgmt::ConnectProductClient() {
  // Receives the replaced client and subscription and, being declared before the guard, releases
  // them after the lock.
  Connection previous;
  crt::RecursiveMutexLock guard(clientLock_);
  const Client client = zsp::rpc::CreateEngineClient();
  previous.client = std::exchange(client_, client);
  previous.productSubscription =
      std::exchange(productSubscription_,
                    client->subscribe([this](WordIterator first, WordIterator last) { OnProductsChanged(first, last); },
                                      [this] { OnServerStatus(ServerStatus{kConnectionLost}); }));
}

void ZmBehav_PagePatchMgmt::ListenToServerStatus(zsp::rpc::IServerControl& server) {
  // Subscribes before taking the client lock, so a status callback that arrives at once can take
  // that lock itself.
  const Handle subscription = server.subscribe([this](ServerStatus status) { OnServerStatus(status); });
  Handle previous;
  crt::RecursiveMutexLock guard(clientLock_);
  previous = std::exchange(statusSubscription_, subscription);
}

void ZmBehav_PagePatchMgmt::Connect(bool retry) {
  Disconnect();
  try {
    const Server server = zsp::rpc::CreateServerControlClient();
    // When the service is not running, only the status subscription is made and the behaviour
    // still counts as connected. The product client then follows when kServiceRunning is reported,
    // so IsConnected does not promise that GetRpuClient returns one.
    if (server->queryState() == kServiceRunning) {
      ConnectProductClient();
      const Client client = GetRpuClient();
      // Started without a callback, unlike the one in StartDiscovery: the list is rebuilt through
      // the product subscription's notifications.
      const Handle discovery = client->discoverProducts({}, nullptr);
      Handle previous;
      crt::RecursiveMutexLock guard(clientLock_);
      previous = std::exchange(discovery_, discovery);
    }
    ListenToServerStatus(*server);
    connected_ = true;
  } catch (const std::exception&) {
    if (retry) {
      host_.actions.StartReconnectTimer(kRetryConnect);
    }
  }
}

void ZmBehav_PagePatchMgmt::OnServerStatus(ServerStatus status) {
  switch (status) {
    case kConnectionLost:
      connected_ = false;
      ClearProducts();
      host_.context.BroadcastNotification(AppEvent::kProductStatesChanged, 0);
      // Reconnecting is left to the timer because this case runs on the product subscription's own
      // thread, and releasing that subscription here would wait for the very thread doing it.
      host_.actions.StartReconnectTimer(kReconnectAfterLoss);
      break;
    case kServiceRunning:
      ConnectProductClient();
      break;
    case kServiceStopping:
      // The returned handles are dropped at the end of this statement, after the lock. The list
      // stays until kServiceStopped arrives, and the status subscription is kept so that a later
      // start is noticed.
      TakeProductConnection();
      host_.context.BroadcastNotification(AppEvent::kSoftwareHealthChanged, 0);
      break;
    case kServiceStopped:
      ClearProducts();
      host_.context.BroadcastNotification(AppEvent::kProductStatesChanged, 0);
      break;
    default:
      break;
  }
}

void ZmBehav_PagePatchMgmt::OnProductsChanged(WordIterator first, WordIterator last) {
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  // A notice that names just the toaster product changes nothing in the list, so the rebuild is
  // skipped. With the toaster product and one program, or with no ids at all, the list is rebuilt.
  if (NamesOnlyTheToasterProduct(*client, first, last)) {
    return;
  }
  ProductsChanged();
}

bool ZmBehav_PagePatchMgmt::NamesOnlyTheToasterProduct(zsp::rpc::IEngineClient& client, WordIterator first,
                                                       WordIterator last) {
  bool toasterProductSeen = false;
  bool programSeen = false;
  try {
    for (; first != last; ++first) {
      const char* id = first->c_str();
      if (client.queryProductProperty(id, kSpmdbIdProperty) != kToasterProductSpmdbId) {
        programSeen = true;
        continue;
      }
      toasterProductSeen = true;
      if (boost::algorithm::iequals(client.queryProductProperty(id, "ShowToaster"), "true")) {
        // Acknowledged before the toaster is shown: if the message fails, the toaster is not shown
        // and the caller rebuilds the list.
        client.sendProductMessage(id, "ToasterShown");
        ShowUpdateToaster(u"critical");
      }
    }
  } catch (const std::exception&) {
    // The list is rebuilt whatever the products named so far were.
    return false;
  }
  return toasterProductSeen && !programSeen;
}

void ZmBehav_PagePatchMgmt::ProductsChanged() {
  // A failed rebuild does not stop the steps after it; counts and broadcast then go out for the
  // list as it was.
  LoadProducts();
  // Published before the broadcast, so that whatever redraws on it reads the counts of this list.
  PublishCounts();
  host_.context.BroadcastNotification(AppEvent::kProductsRebuilt, 0);
}

void ZmBehav_PagePatchMgmt::PublishCounts() {
  // Both numbers come from one copy, so the subtraction cannot go below zero even if the list is
  // replaced meanwhile. With 10 products of which 3 need action, 3 and 7 are published.
  const ProductList products = GetProducts();
  const auto outdated = static_cast<DWORD>(CountNeedingAction(products));
  SetProgramsOutdated(outdated);
  SetProgramsToUpdate(static_cast<DWORD>(products.size()) - outdated);
}

void ZmBehav_PagePatchMgmt::DiscoverProducts() {
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  try {
    StartDiscovery(*client);
  } catch (const std::exception&) {
    // No discovery was started; the list stays as the last notification left it.
  }
}

void ZmBehav_PagePatchMgmt::StartDiscovery(zsp::rpc::IEngineClient& client) {
  const Handle discovery = client.discoverProducts([this] { ProductsChanged(); }, "Rescan2");
  // Takes the handle of the discovery before, which is released after the lock.
  Handle previous;
  crt::RecursiveMutexLock guard(clientLock_);
  previous = std::exchange(discovery_, discovery);
}

// The service operations.

LONG ZmBehav_PagePatchMgmt::QueryServerState(Server& server) {
  server = zsp::rpc::CreateServerControlClient();
  return server->queryState();
}

void ZmBehav_PagePatchMgmt::StartService() {
  if (!connected_) {
    // No retry timer here: the user is waiting, and a failure is reported by the message below.
    Connect(false);
  }
  if (!connected_) {
    host_.actions.ShowMessage(kServiceUnreachable, MB_ICONERROR);
    return;
  }
  try {
    Server server;
    if (QueryServerState(server) != kServiceRunning) {
      server->start();
    }
    ShowStarting();
  } catch (const std::exception&) {
    // The service's status subscription tells the page what the service does.
  }
}

void ZmBehav_PagePatchMgmt::StopService() {
  try {
    Server server;
    // Any state but stopped gets the stop request, so one that is already stopping (3) is asked
    // again.
    if (QueryServerState(server) != kServiceStopped) {
      server->stop();
    }
  } catch (const std::exception&) {
    // As for the start.
  }
}

void ZmBehav_PagePatchMgmt::SendCancel() { SendServiceMessage(GetRpuClient(), "Cancel"); }

void ZmBehav_PagePatchMgmt::SendRescan() { SendServiceMessage(GetRpuClient(), "Rescan"); }

void ZmBehav_PagePatchMgmt::ResetService() {
  if (host_.actions.ShowMessage(kResetQuestion, MB_ICONQUESTION | MB_YESNO) != IDYES) {
    return;
  }
  // With 0 as the last request, the 600 s wait counts as over and the next timer tick is not held
  // back by it.
  lastToasterRequestTime_ = 0;
  try {
    ResetSteps();
  } catch (const std::exception&) {
    host_.actions.ShowMessage(kResetFailed, MB_ICONERROR);
    return;
  }
  host_.actions.ShowMessage(kResetDone, MB_ICONINFORMATION);
}

// The order is cancel, stop, reinitialize, start, with the service started again only if it ran
// before. SendCancel swallows its own failure, but a throw from another step skips the rest and
// brings up message 61254 in ResetService.
void ZmBehav_PagePatchMgmt::ResetSteps() {
  Server server;
  const bool wasRunning = QueryServerState(server) == kServiceRunning;
  if (wasRunning) {
    SendCancel();
    server->stop();
  }
  server->reinitialize();
  if (wasRunning) {
    server->start();
  }
}

}  // namespace patchmgmt
