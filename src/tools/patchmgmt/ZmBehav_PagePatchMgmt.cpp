#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

#include <vector>

#include "engine/rpc/Exception.h"

namespace patchmgmt {
namespace {

constexpr char kInstallMessage[] = "Install";
constexpr char kStatusProperty[] = "STATUS";

ZmBehav_PagePatchMgmt::Client MakeClient(const ZmBehav_PagePatchMgmt::ClientMaker& makeClient) {
  try {
    return makeClient();
  } catch (const zsp::Exception&) {
    return {};
  }
}

bool WaitsForInstall(const std::string& status) { return status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL"; }

std::string ProductStatus(zsp::rpc::IEngineClient& client, const std::string& productId) {
  try {
    return client.queryProductProperty(productId.c_str(), kStatusProperty);
  } catch (const zsp::Exception&) {
    return {};
  }
}

void SendInstall(zsp::rpc::IEngineClient& client, const std::string& productId) {
  try {
    client.sendProductMessage(productId.c_str(), kInstallMessage);
  } catch (const zsp::Exception&) {
    // The product stays as it is; the page shows its status as the service keeps it.
  }
}

}  // namespace

bool IsOutdatedStatus(const std::string& status) { return status == "FAILED" || WaitsForInstall(status); }

ZmBehav_PagePatchMgmt::ZmBehav_PagePatchMgmt(const ClientMaker& makeClient)
    : ZmBehav("ZmBehav_PagePatchMgmt", HANDLE_BEHAVIOR_EVENT), client_(MakeClient(makeClient)) {}

ZmBehav_PagePatchMgmt::Client ZmBehav_PagePatchMgmt::GetRpuClient() const {
  crt::MutexLock guard(lock_);
  return client_;
}

void ZmBehav_PagePatchMgmt::InstallAll() {
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  std::vector<std::string> ids;
  try {
    client->queryProductIds([&ids](zsp::rpc::IEngineClient::WordIterator first,
                                   zsp::rpc::IEngineClient::WordIterator last) { ids.assign(first, last); });
  } catch (const zsp::Exception&) {
    return;
  }
  for (const std::string& id : ids) {
    if (IsOutdatedStatus(ProductStatus(*client, id))) {
      SendInstall(*client, id);
    }
  }
}

void ZmBehav_PagePatchMgmt::UpdateProduct(const std::string& productId, int /*wizard*/) {
  const Client client = GetRpuClient();
  if (client && WaitsForInstall(ProductStatus(*client, productId))) {
    SendInstall(*client, productId);
  }
}

}  // namespace patchmgmt
