#pragma once

// The software updater's page behaviour, in the form the smart scan uses: the one client of the software-health
// service's products, and installing outdated products through it. One instance is registered at start-up; the
// smart scan finds it by name.

#include <functional>
#include <string>

#include <boost/shared_ptr.hpp>

#include "behaviors/ZmBehav.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "engine/rpc/IEngineClient.h"

namespace patchmgmt {

class ZmBehav_PagePatchMgmt final : public ZmBehav {
 public:
  using Client = boost::shared_ptr<zsp::rpc::IEngineClient>;
  // Makes the client; may throw the client's binding failure.
  using ClientMaker = std::function<Client()>;

  explicit ZmBehav_PagePatchMgmt(const ClientMaker& makeClient = &zsp::rpc::CreateEngineClient);

  // A copy, empty while the page has no client; from any thread.
  Client GetRpuClient() const ZM_EXCLUDES(lock_);
  // Sends "Install" for every product that waits to be installed, failed or not; a call that fails is passed over.
  void InstallAll();
  // Acts on one product by its status: one that waits to be installed gets "Install". `wizard` is passed on as the
  // page's request for the installer's wizard, which the service decides on.
  void UpdateProduct(const std::string& productId, int wizard);

 private:
  mutable crt::Mutex lock_;
  Client client_ ZM_GUARDED_BY(lock_);
};

// The statuses of a product that an install moves on.
bool IsOutdatedStatus(const std::string& status);

}  // namespace patchmgmt
