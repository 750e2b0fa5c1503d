/*
 * Lets a toaster report its end through two callbacks supplied by the caller: the factory keeps
 * them and copies them into each toaster it creates. A close runs onClose_ before the base class
 * starts closing. The exclusion command runs onExclusion_ instead. Neither may be empty, since
 * calling an empty std::function throws.
 */
#include "notify/alerts/ZmBlockingToasterPopup.h"

#include <string_view>
#include <utility>
#include <vector>

#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr std::u16string_view kCreateExclusion = u"create_exclusion";

}  // namespace

ZmBlockingToasterPopup::ZmBlockingToasterPopup(Callback onClose, Callback onExclusion)
    : onClose_(std::move(onClose)), onExclusion_(std::move(onExclusion)) {}

void ZmBlockingToasterPopup::Close() {
  onClose_();
  ZmHtm_Popup::Close();
}

void ZmBlockingToasterPopup::StartClose(bool animate, UINT holdTime) {
  onClose_();
  ZmHtm_Popup::StartClose(animate, holdTime);
}

bool ZmBlockingToasterPopup::HandleHtmlCommand(ZmHtm_Command& command) {
  // The command's own word comes last, whichever target the page's alias put before it.
  const std::vector<std::u16string>& tokens = command.Tokens();
  if (tokens.empty() || tokens.back() != kCreateExclusion) {
    return ZmHtm_Popup::HandleHtmlCommand(command);
  }
  onExclusion_();
  // The qualified call bypasses the Close override above, which would run onClose_ and report a
  // plain close on top of the exclusion.
  ZmHtm_Popup::Close();
  return true;
}

std::unique_ptr<ZmToaster> ZmBlockingToasterPopupFactory::Create() {
  return std::make_unique<ZmBlockingToasterPopup>(onClose_, onExclusion_);
}

std::shared_ptr<ZmToasterFactory> MakeBlockingToasterFactory(ZmBlockingToasterPopup::Callback onClose,
                                                             ZmBlockingToasterPopup::Callback onExclusion) {
  return std::make_shared<ZmBlockingToasterPopupFactory>(std::move(onClose), std::move(onExclusion));
}
