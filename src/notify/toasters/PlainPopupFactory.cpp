/*
 * Creates one factory on the first call, thread-safely, and hands the same one to later callers.
 */
#include "notify/toasters/PlainPopupFactory.h"

#include "notify/core/ZmAnyToasterFactory.h"
#include "notify/toasters/ZmHtm_Popup.h"

std::shared_ptr<ZmToasterFactory> GetPlainPopupFactory() {
  static const std::shared_ptr<ZmToasterFactory> factory = std::make_shared<ZmAnyToasterFactory<ZmHtm_Popup>>();
  return factory;
}
