#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"

#include "notify/ZmAnyToasterFactory.h"

std::shared_ptr<ZmToasterFactory> ZmOnlinePopupVpsUpdated::GetFactory() {
  return std::make_shared<ZmAnyToasterFactory<ZmOnlinePopupVpsUpdated>>();
}
