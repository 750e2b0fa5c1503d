#pragma once

// What an event of the engine's UI extensions asks the tray to show: a remote-content dialog, or a toaster with
// the event's own text or remote content, each answering through the poller's handler. Both kinds of toaster show
// their content in the frame of the remote template, which only a child-frame toaster loads, sizes and shows: the
// tray hands in the factory of that toaster (a plain toaster would show the template's empty frame at once).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/UiExtensionRecords.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupParams.h"
#include "notify/core/ZmToasterFactory.h"

namespace notify {

// Builds the remote-content request address of an element; false when it cannot.
using RequestAddressBuilder = std::function<bool(int32_t elementId, std::u16string& address)>;

// The toaster style an event's style number names.
const char16_t* UiExtensionStyleName(int32_t style);

// The request for the event, a toaster made by `childFrameToasters`; null for a record of another size, an action
// kind it does not know or an address that cannot be built.
std::unique_ptr<ZmPopupParams> MakeUiExtensionPopup(const engine::UiExtensionEvent& event, ZmPopupEventHandler& handler,
                                                    const RequestAddressBuilder& buildAddress,
                                                    const std::shared_ptr<ZmToasterFactory>& childFrameToasters);

}  // namespace notify
