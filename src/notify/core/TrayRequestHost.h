#pragma once

// What the tray window's popup and dialog requests need from the program: the usage tracking,
// the toaster factories and the dialogs, which live above the tray.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/UsageTracker.h"
#include "notify/core/ZmToasterFactory.h"

// The alert handlers' record, which only the program's side reads.
struct MessageBoxRequest;
// The settings' consent question, which only the program's side reads.
struct ZmConsentRequest;
class ZmPopupEventHandler;

// Where the main window stands when the language changed.
enum class MainWindowState { kNone, kHidden, kVisible };

class TrayRequestHost {
 public:
  virtual ~TrayRequestHost() = default;

  // Where the submitted popups are reported.
  virtual UsageTracker& Tracker() = 0;
  // The factory of a remote-content toaster of that remote kind.
  virtual std::shared_ptr<ZmToasterFactory> RemoteToasterFactory(int32_t remoteKind) = 0;
  // Runs the dialog of a checked request, parented to the desktop: modal, its result; modeless, its window
  // (it destroys itself when closed). 0 when it cannot be made.
  virtual LRESULT RunRequestedDialog(const TrayDialogRequest& request) = 0;
  // Runs the count-down dialog modally on the HTML text; its result, and the values it gathered in `resultText`.
  virtual int32_t RunCountDownDialog(const std::u16string& html, int32_t dialogId, int32_t countDownButton,
                                     int32_t countDownSeconds, std::u16string& resultText) = 0;
  // Runs the browser clean-up settings dialog modally; `opened` hears its window once it exists.
  virtual void RunBrowserCleanupSettings(const std::function<void(HWND)>& opened) = 0;
  // The program's message box with the request's values (its count-down button pressing itself after 60
  // seconds when asked, the desktop as owner when it names none); the box's answer.
  virtual LRESULT ShowRequestedMessageBox(const MessageBoxRequest& request) = 0;

  // The screen-saver scan's settings dialog, modally; whether it ended with 1.
  virtual bool RunScreenSaverSettings() = 0;
  // The settings-password gate of that area with its two flags; the gate's return value.
  virtual LRESULT AskSettingsPassword(int32_t& answer, int32_t area, bool remember, bool quiet) = 0;
  // The consent dialog on the secure desktop; the desktop call's answer (87 without a request).
  virtual LRESULT AskConsentOnSecureDesktop(ZmConsentRequest* request) = 0;
  // Starts the remote-assistance viewer; the library's answer, 0 without the behaviour, library or entry.
  virtual LRESULT StartRemoteAssistanceViewer() = 0;
  // Shows what an event of the engine's UI extensions asks for; `handler` hears the user's answer.
  virtual LRESULT ShowUiExtensionEvent(const void* event, ZmPopupEventHandler& handler) = 0;

  // The language refresh: the product state read anew, the language the interface shows, its resources, and
  // the main window's page.
  virtual void RefreshProductState() = 0;
  virtual int32_t UiLanguage() = 0;
  virtual void SetUiLanguage(int32_t language) = 0;
  // Whether the resources of that language were loaded; the interface shows it then.
  virtual bool LoadLanguageResources(int32_t language) = 0;
  virtual MainWindowState MainWindow() = 0;
  // Reloads the main window's page now, or marks it to be reloaded when it is next shown.
  virtual void ReloadMainWindow(bool now) = 0;
};
