/*
 * Builds one shared factory when first asked, which C++ guarantees happens once even with
 * concurrent callers.
 */
#include "notify/toasters/PopupWithChildFrameFactory.h"

#include "notify/core/ZmAnyToasterFactory.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

std::shared_ptr<ZmToasterFactory> GetPopupWithChildFrameFactory() {
  static const std::shared_ptr<ZmToasterFactory> factory =
      std::make_shared<ZmAnyToasterFactory<ZmHtm_PopupWithChildFrame>>();
  return factory;
}
