/*
 * Has the tray window ask for the password by SendMessageW, which returns only once the message is
 * handled, so the request and result can live on this stack.
 */
#include "app/object/SettingsPasswordQuestion.h"

#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "win32/MessageQueue.h"

int32_t AskSettingsPasswordViaTray(HWND trayWindow, UINT area) {
  if (trayWindow == nullptr) {
    return 0;
  }
  // Starts as a refusal, so a message that goes unhandled answers 0.
  int32_t result = 0;
  TrayPasswordRequest request;
  request.answer = &result;
  request.area = static_cast<int32_t>(area);
  request.remember = 1;
  SendMessageW(trayWindow, WM_ZM_ASK_SETTINGS_PASSWORD, 0, reinterpret_cast<LPARAM>(&request));
  return result;
}
