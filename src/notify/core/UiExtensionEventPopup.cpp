/*
 * Turns an extension event into a popup request: the record's size is checked, then its action
 * picks a dialog or a toaster, and null means there is nothing to show. The handler is kept as a
 * bare pointer, so it must outlive the request and its clones.
 */
#include "notify/core/UiExtensionEventPopup.h"

#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"

namespace notify {
namespace {

// A result of 0 makes ZmPopupManager skip its waiting rules, though silent mode and full screen
// still suppress the request.
int32_t DeferrableUnlessUrgent(const engine::UiExtensionEvent& event) {
  return (event.flags & engine::kUiExtensionNotDeferrable) != 0 ? 0 : 1;
}

std::unique_ptr<ZmPopupParams> MakeDialog(const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler) {
  auto request = std::make_unique<ZmRemoteContentDialogParams>();
  request->url = u"IDR_HTM_DIALOG_NAG_SCREEN";
  request->eventHandler = &handler;
  request->noResult = 0;
  request->elementId = event.elementId;
  request->urlSuffix = event.extraText != nullptr ? event.extraText : u"";
  request->deferrable = DeferrableUnlessUrgent(event);
  return request;
}

std::unique_ptr<ZmPopupParams> MakeToaster(const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler,
                                           const RequestAddressBuilder& buildAddress,
                                           const std::shared_ptr<ZmToasterFactory>& childFrameToasters) {
  std::u16string body;
  std::u16string address;
  // A plain toaster without text falls through to the remote address, as a remote toaster does;
  // body then stays empty.
  if (event.action == engine::kUiExtensionActionToaster && event.toasterText != nullptr) {
    body = event.toasterText;
  } else {
    // Calling an empty std::function throws, so it is tested first.
    if (!buildAddress || !buildAddress(event.elementId, address)) {
      return nullptr;
    }
    if (event.extraText != nullptr) {
      address += event.extraText;
    }
  }
  // The absent message type also keeps the request off type 11, which would always wait in the
  // queue.
  auto request = std::make_unique<ZmPopupMessageParams>(
      body.c_str(), nullptr, kNoPopupMessageType, 0, CString(UiExtensionStyleName(event.style)), event.lifeTimeSeconds,
      u"IDR_HTM_TASKBAR_POPUP_REMOTE", address.c_str(), event.ownerId, nullptr, childFrameToasters);
  request->eventHandler = &handler;
  request->deferrable = DeferrableUnlessUrgent(event);
  return request;
}

}  // namespace

// Several numbers may share a style: 5 and 12 both give "warning", while 0 or 6 gives "info".
const char16_t* UiExtensionStyleName(int32_t style) {
  switch (style) {
    case 1:
      return u"zra";
    case 2:
      return u"update";
    case 3:
      return u"alert";
    case 4:
      return u"progress";
    case 5:
    case 12:
      return u"warning";
    default:
      return u"info";
  }
}

std::unique_ptr<ZmPopupParams> MakeUiExtensionPopup(const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler,
                                                    const RequestAddressBuilder& buildAddress,
                                                    const std::shared_ptr<ZmToasterFactory>& childFrameToasters) {
  // Must come before any other field is read, since a record of another size may be laid out
  // differently.
  if (event.size != sizeof(engine::UiExtensionEvent)) {
    return nullptr;
  }
  switch (event.action) {
    case engine::kUiExtensionActionRemoteDialog:
      return MakeDialog(event, handler);
    case engine::kUiExtensionActionToaster:
    case engine::kUiExtensionActionRemoteToaster:
      return MakeToaster(event, handler, buildAddress, childFrameToasters);
    default:
      return nullptr;
  }
}

}  // namespace notify
