/*
 * Turns the chest-changed event into a message posted to one window. Subscribe starts the base
 * library, then the notifications, then registers the callback, and stops with a message box at
 * the first start that fails. The flags record how far it got, so the destructor undoes only those
 * steps, in reverse order.
 */
#include "chest/ui/ChestChangeSubscription.h"

#include <array>
#include <string>

#include "app/base/runtime/CheckedFormat.h"
#include "chest/ui/ChestWindowMessages.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/base/Base.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kChestChangedEvent = 0x40057;
constexpr UINT kBaseLibraryFailedString = 217;
constexpr DWORD kErrorTextSize = 1000;

// The window handle travels as the callback's context pointer. Posting returns at once, so the
// notifying side does not wait for the list to reload.
void PostChestChanged(DWORD, void* window) {
  PostMessageW(static_cast<HWND>(window), ChestActionMessage(), kChestActionChanged, 0);
}

}  // namespace

ChestChangeSubscription::~ChestChangeSubscription() {
  // The registration goes first, while the notifications it belongs to are still running.
  notRemEvent(registration_);
  if (notificationsInitialised_) {
    notFree();
  }
  if (baseInitialised_) {
    basFreeLibrary();
  }
}

bool ChestChangeSubscription::Subscribe(HWND window) {
  if (const DWORD code = basInitLibrary(1); code != ERROR_SUCCESS) {
    const std::u16string text = FormatCheckedW(htmlui::LanguageString(kBaseLibraryFailedString), code);
    ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, window);
    return false;
  }
  baseInitialised_ = true;
  if (const DWORD code = notInit(); code != ERROR_SUCCESS) {
    std::array<char16_t, kErrorTextSize> text{};
    basGetErrorString(code, text.data(), kErrorTextSize);
    ZmHtmMessageBox(text.data(), MB_OK, 0, false, window);
    return false;
  }
  notificationsInitialised_ = true;
  registration_ = notAddEventId(kChestChangedEvent, 1, &PostChestChanged, window);
  return true;
}
