#include "notify/toasters/ZmChromeInstalationPopup.h"

#include "hlengine/EngineTypes.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "notify/core/ZmAnyToasterFactory.h"

namespace {

class ZmChromeInstalationPopupFactory final : public ZmAnyToasterFactory<ZmChromeInstalationPopup> {};

}  // namespace

std::shared_ptr<ZmToasterFactory> ZmChromeInstalationPopup::GetFactory() {
  return std::make_shared<ZmChromeInstalationPopupFactory>();
}

// The box belongs to the toaster's own page, which names the offer; the remote content only describes it.
void ZmChromeInstalationPopup::Close() {
  const htmlayout::dom::element box = FindFirstMatchingDeep(GetRootElement(), u"*[type=\"checkbox\"]");
  ZmAppServices* services = GetZmAppServices();
  if (box.is_valid() && box.get_state(STATE_CHECKED) && services != nullptr) {
    ZmHtm_Command install(u"install_chrome");
    services->runCommand(install);
  }
  ZmHtm_PopupWithChildFrame::Close();
}
